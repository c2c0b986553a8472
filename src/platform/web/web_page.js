// The web backend's side in JavaScript (linked with --js-library): the page's canvas found, the
// sleep of the tab, the picture in the canvas, and the saved levels written back to the browser's
// storage.
mergeInto(LibraryManager.library, {
  $voltrimWeb: {
    wake: null,       // ends the sleep under way, if any
    offscreen: null,  // the screen at its own size, before scaling
    channel: null,    // resumes the program in a task of its own
  },

  // The page hands the program its canvas in Module.canvas (web/app.js). The program's html5 calls
  // name it '!canvas', and the element holding it, whose size the picture fills, '!stage'.
  voltrim_web_find_canvas__deps: ['$specialHTMLTargets'],
  voltrim_web_find_canvas: function () {
    specialHTMLTargets['!canvas'] = Module.canvas;
    specialHTMLTargets['!stage'] = Module.canvas.parentElement;
  },

  // Sleeps the program `ms` milliseconds, or until an event of the page wakes it. The program is
  // resumed from a message, not from the timer: a timer set while a timer's callback runs, five
  // deep, waits at least 4 ms whatever it asks for, and the game's waits would stretch by that.
  voltrim_web_sleep__deps: ['$voltrimWeb'],
  voltrim_web_sleep__sig: 'vd',
  voltrim_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (resume) {
      if (!voltrimWeb.channel) voltrimWeb.channel = new MessageChannel();
      var channel = voltrimWeb.channel;
      var timer;
      var finish = function () {
        if (voltrimWeb.wake !== finish) return;
        voltrimWeb.wake = null;
        clearTimeout(timer);
        channel.port1.onmessage = function () { resume(); };
        channel.port2.postMessage(0);
      };
      // A timer's delay is whole milliseconds: the fraction left is slept by the next call, on a
      // timer of 0 ms, which resumed from a message is not held back.
      timer = setTimeout(finish, Math.max(0, Math.floor(ms)));
      voltrimWeb.wake = finish;
    });
  },

  // An event of the page came: the program goes on (after the event's callback has returned).
  voltrim_web_wake__deps: ['$voltrimWeb'],
  voltrim_web_wake: function () {
    if (voltrimWeb.wake) voltrimWeb.wake();
  },

  // Draws a w x h RGBA picture into the page's canvas, scaled with nearest neighbour to the
  // canvas's canvas_w x canvas_h pixels, and shows the canvas at css_w x css_h.
  voltrim_web_show__deps: ['$voltrimWeb'],
  voltrim_web_show: function (rgba, w, h, canvasW, canvasH, cssW, cssH) {
    var canvas = Module.canvas;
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

  // The game's last state and text screen as the dumps have them, when the run is over.
  voltrim_web_last_dumps: function (state, text) {
    Module.lastDumps = { state: UTF8ToString(state), text: UTF8ToString(text) };
  },

  voltrim_web_saved: function (path) {
    if (Module.onSaved) Module.onSaved(UTF8ToString(path));
  },
});
