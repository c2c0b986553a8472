// "Can it be finished?" for a saved level: the solver of `voltrim-level solve` (solver-worker.js,
// loaded only when a person asks), a progress line while it searches, the answer in the command's
// words, Watch for a way found (played as a run link's run is), the picture of where the player
// can get when no way exists, and a Stop button.
// window.voltrimSolver.solve is the question itself, which the tests and the benchmark ask too.
'use strict';

window.voltrimSolver = (() => {
  let worker = null;
  let pending = null;  // the question being answered: { resolve, onProgress }

  function stop() {
    if (!worker) return;
    worker.terminate();
    worker = null;
    if (pending) pending.resolve({ stopped: true });
    pending = null;
  }

  // Asks whether `level`, one of `files` ({ NAME: bytes }, the files of its folder), can be
  // finished, with the command's options after FILE (['--max-states', '1000']). Resolves with
  // { status, text, keys, run, picture, seconds, loadSeconds } (status as the command's exit
  // status), or { stopped: true }; a question asked while another is answered stops that one.
  function solve(level, files, { options = [], onProgress } = {}) {
    if (pending) stop();
    if (!worker) {
      worker = new Worker('solver-worker.js');
      worker.onmessage = ({ data }) => {
        if (!pending) return;
        if (data.type === 'progress') {
          if (pending.onProgress) pending.onProgress(data);
          return;
        }
        const { resolve } = pending;
        pending = null;
        resolve(data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        const answered = pending;
        worker.terminate();
        worker = null;
        pending = null;
        if (answered) answered.resolve({ status: 2, text: `The solver could not be run: ${event.message || 'it did not load'}` });
      };
    }
    return new Promise((resolve) => {
      pending = { resolve, onProgress };
      worker.postMessage({ level, files, options });
    });
  }

  // --- The panel under the bar ---------------------------------------------------------------

  let panel = null;
  let asks = 0;  // only the last question asked speaks in the panel
  function makePanel() {
    panel = document.createElement('section');
    panel.id = 'solver';
    panel.setAttribute('aria-live', 'polite');
    panel.style.cssText = 'padding: 0.25em 0.5em';
    panel.innerHTML = '<span id="solver-text"></span> <button id="solver-stop" type="button">Stop</button>' +
      ' <button id="solver-watch" type="button" hidden>Watch</button>' +
      ' <button id="solver-close" type="button">Close</button><br>' +
      '<canvas id="solver-picture" hidden style="image-rendering: pixelated; max-width: 100%"></canvas>';
    document.getElementById('message').after(panel);
    panel.querySelector('#solver-stop').onclick = stop;
    panel.querySelector('#solver-watch').onclick = () => window.voltrimRuns.watchNow(window.voltrimSolver.last.run);
    panel.querySelector('#solver-close').onclick = () => {
      stop();
      panel.hidden = true;
      document.getElementById('screen').focus();
    };
  }

  // `way`: the run of a way found, which Watch plays.
  function show(text, searching, way = '') {
    panel.querySelector('#solver-text').textContent = text;
    panel.querySelector('#solver-stop').hidden = !searching;
    panel.querySelector('#solver-watch').hidden = !way;
  }

  function progressLine(p) {
    const best = p.best ? `${p.best} frames` : 'none yet';
    return `${p.seconds.toFixed(1)} s, ${Math.round(p.states).toLocaleString('en')} states, best way: ${best},` +
      ` ${Math.round(p.bytes / 1048576)} of ${Math.round(p.maxBytes / 1048576)} MB`;
  }

  function draw(picture) {
    const canvas = panel.querySelector('#solver-picture');
    canvas.hidden = !picture;
    if (!picture) return;
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.style.width = `${picture.width * 2}px`;
    canvas.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
  }

  // The page's button: the level `file` of the program's folder `dir`, with the other files of
  // that folder beside it as the game sees them (its own fall-through level, if it has one).
  async function ask(file, dir) {
    if (!panel) makePanel();
    const mine = ++asks;
    panel.hidden = false;
    draw(null);
    const files = {};
    for (const name of FS.readdir(dir)) {
      if (FS.isFile(FS.stat(`${dir}/${name}`).mode)) files[name] = FS.readFile(`${dir}/${name}`);
    }
    show(`${file}: loading the solver…`, true);
    const answer = await solve(file, files, { onProgress: (p) => show(`${file}: ${progressLine(p)}`, true) });
    if (mine !== asks) return;
    window.voltrimSolver.last = answer;
    if (answer.stopped) {
      show(`${file}: stopped.`, false);
      return;
    }
    show(`${file}: ${answer.text}`, false, answer.run);
    draw(answer.picture);
  }

  return { solve, stop, ask, last: null };
})();
