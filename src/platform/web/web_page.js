// The web backend's side in JavaScript (linked with --js-library): the sleep of the tab, the
// picture in the canvas, and the saved levels written back to the browser's storage.
mergeInto(LibraryManager.library, {
  $voltrimWeb: {
    wake: null,       // ends the sleep under way, if any
    offscreen: null,  // the screen at its own size, before scaling
  },

  // Sleeps the program `ms` milliseconds, or until an event of the page wakes it.
  voltrim_web_sleep__deps: ['$voltrimWeb'],
  voltrim_web_sleep__sig: 'vd',
  voltrim_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (resume) {
      var done = false;
      var finish = function () {
        if (done) return;
        done = true;
        voltrimWeb.wake = null;
        clearTimeout(timer);
        resume();
      };
      var timer = setTimeout(finish, Math.max(0, ms));
      voltrimWeb.wake = finish;
    });
  },

  voltrim_web_wake__deps: ['$voltrimWeb'],
  voltrim_web_wake: function () {
    // Resumed from a task of its own: an event callback must not resume the program inside it.
    var wake = voltrimWeb.wake;
    if (wake) {
      voltrimWeb.wake = null;
      setTimeout(wake, 0);
    }
  },

  // Draws a w x h RGBA picture into the canvas #screen, scaled with nearest neighbour to the
  // canvas's canvas_w x canvas_h pixels, and shows the canvas at css_w x css_h.
  voltrim_web_show__deps: ['$voltrimWeb'],
  voltrim_web_show: function (rgba, w, h, canvasW, canvasH, cssW, cssH) {
    var canvas = document.getElementById('screen');
    var off = voltrimWeb.offscreen;
    if (!off) off = voltrimWeb.offscreen = document.createElement('canvas');
    if (off.width !== w || off.height !== h) {
      off.width = w;
      off.height = h;
    }
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    off.getContext('2d').putImageData(pixels, 0, 0);
    if (canvas.width !== canvasW || canvas.height !== canvasH) {
      canvas.width = canvasW;
      canvas.height = canvasH;
    }
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    var ctx = canvas.getContext('2d', { alpha: false });
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(off, 0, 0, canvasW, canvasH);
    if (Module.onFrame) Module.onFrame();
  },

  voltrim_web_saved: function (path) {
    if (Module.onSaved) Module.onSaved(UTF8ToString(path));
  },
});
