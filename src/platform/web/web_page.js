// The web backend's side in JavaScript (linked with --js-library): the page's canvas found, the
// sleep of the tab, the picture in the canvas, and a saved level kept in the browser's storage
// before it is written.
mergeInto(LibraryManager.library, {
  $voltrimWeb: {
    wake: null,       // ends the sleep under way, if any
    offscreen: null,  // the screen at its own size, before scaling
    channel: null,    // resumes the program in a task of its own
    // Resumes the program after a sleep. Its end unwinds to here as an ExitStatus, which the page
    // has heard of already (Module.onExit): it is no error of the page.
    resume: function (resume, value) {
      try {
        resume(value);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    },
  },

  // The page hands the program its canvas in Module.canvas (web/app.js). The program's html5 calls
  // name it '!canvas', and the element holding it, whose size the picture fills, '!stage'.
  voltrim_web_find_canvas__deps: ['$specialHTMLTargets'],
  voltrim_web_find_canvas: function () {
    specialHTMLTargets['!canvas'] = Module.canvas;
    specialHTMLTargets['!stage'] = Module.canvas.parentElement;
  },

  // Sleeps the program `ms` milliseconds; `wakes`: an event of the page ends the sleep early. The
  // program is resumed from a message, not from the timer: a timer set while a timer's callback
  // runs, five deep, waits at least 4 ms whatever it asks for, and the game's waits would stretch
  // by that.
  voltrim_web_sleep__deps: ['$voltrimWeb'],
  voltrim_web_sleep__sig: 'vdi',
  voltrim_web_sleep: function (ms, wakes) {
    return Asyncify.handleSleep(function (resume) {
      if (!voltrimWeb.channel) voltrimWeb.channel = new MessageChannel();
      var channel = voltrimWeb.channel;
      var timer;
      var finish = function () {
        voltrimWeb.wake = null;
        clearTimeout(timer);
        channel.port1.onmessage = function () { voltrimWeb.resume(resume); };
        channel.port2.postMessage(0);
      };
      // A timer's delay is whole milliseconds: the fraction left is slept by the next call, on a
      // timer of 0 ms, which resumed from a message is not held back.
      timer = setTimeout(finish, Math.max(0, Math.floor(ms)));
      if (wakes) voltrimWeb.wake = finish;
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

  // A save of the program asks the page to keep the level (Module.keepFile, a promise of whether
  // it was kept); the program waits for the answer, and the save fails when the page could not.
  voltrim_web_keep__deps: ['$voltrimWeb'],
  voltrim_web_keep__sig: 'iiii',
  voltrim_web_keep: function (path, bytes, size) {
    return Asyncify.handleSleep(function (wakeUp) {
      var name = UTF8ToString(path);
      var data = HEAPU8.slice(bytes, bytes + size);
      Promise.resolve(Module.keepFile ? Module.keepFile(name, data) : true)
        .then(function (kept) { voltrimWeb.resume(wakeUp, kept ? 1 : 0); },
              function () { voltrimWeb.resume(wakeUp, 0); });
    });
  },
});
