// The page's solver, in a worker of its own so that the game never waits for it. It loads the
// solver's module (voltrim-solver.js, the C++ of `voltrim-level solve`) on the first question and
// answers each one as the command does. A question: { level, files: { NAME: bytes }, options:
// [words after FILE] }; the level is one of the files, which are written into a folder of the
// module's own that the solver runs in, as the command runs in the level's folder.
'use strict';

let loaded = null;
let asked = 0;

function load() {
  if (!loaded) {
    loaded = new Promise((resolve) => {
      self.Module = {
        // After main, which points the solver at the module's own copy of the shipped data files.
        postRun: [() => resolve(self.Module)],
        onProgress(seconds, states, best, bytes, maxBytes) {
          postMessage({ type: 'progress', seconds, states, best, bytes, maxBytes });
        },
        print(text) { console.log(text); },
        printErr(text) { console.error(text); },
      };
      importScripts('voltrim-solver.js');
    });
  }
  return loaded;
}

// The explain picture, as RGBA a canvas takes; null when none.
function picture(Module) {
  const width = Module._voltrim_solver_picture_width();
  const height = Module._voltrim_solver_picture_height();
  if (!width) return null;
  const at = Module._voltrim_solver_picture();
  return { width, height, rgba: new Uint8ClampedArray(Module.HEAPU8.slice(at, at + width * height * 4).buffer) };
}

onmessage = async ({ data }) => {
  const loadStarted = performance.now();
  const Module = await load();
  const loadSeconds = (performance.now() - loadStarted) / 1000;
  const { FS } = Module;
  const dir = `/asked/${++asked}`;
  FS.mkdirTree(dir);
  for (const [name, bytes] of Object.entries(data.files)) FS.writeFile(`${dir}/${name}`, bytes);
  FS.chdir(dir);
  const started = performance.now();
  const status = Module.ccall('voltrim_solve', 'number', ['string', 'string'], [data.level, (data.options || []).join('\n')]);
  const seconds = (performance.now() - started) / 1000;
  const keysAt = Module._voltrim_solver_keys();
  const answer = {
    type: 'answer',
    status,
    text: Module.UTF8ToString(Module._voltrim_solver_answer()),
    keys: Module.HEAPU8.slice(keysAt, keysAt + Module._voltrim_solver_key_count()),
    run: Module.UTF8ToString(Module._voltrim_solver_run()),
    picture: picture(Module),
    seconds,
    loadSeconds,
  };
  FS.chdir('/');
  for (const name of Object.keys(data.files)) FS.unlink(`${dir}/${name}`);
  FS.rmdir(dir);
  postMessage(answer, [answer.keys.buffer, ...(answer.picture ? [answer.picture.rgba.buffer] : [])]);
};
