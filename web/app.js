// The page around the game: the saved levels kept in the browser's storage (store.js), import,
// export and share links, fullscreen, the offline worker, and the script mode
// the tests use (?script=/PATH plays a headless script or a run of this site in the page; its dump
// files are read with voltrim.read). What a level name or a level file is, the program says
// (web_levels.cpp): the page asks it. Runs, their links and watching one are runs.js's; the
// controls beside the picture touch.js's; the level list level-list.js's.
'use strict';

const levelsDir = '/levels';  // saved levels: what the browser's storage keeps, in the tab
const runDir = '/run';        // a script's run: in memory only, nothing stored is touched
const params = new URLSearchParams(location.search);
const scriptUrl = params.get('script');
const canvas = document.getElementById('screen');  // the game's, handed to it as Module.canvas
const message = document.getElementById('message');
const levelList = document.getElementById('levels');
const linkBox = document.getElementById('link');
const linkField = document.getElementById('link-url');
const again = document.getElementById('again');

// --- What the tests (and anyone curious) can ask the page ---------------------------------

let finish;
window.voltrim = {
  started: null,
  finished: null,                                   // the program's exit status, once it ends
  frames: 0,                                        // pictures drawn so far
  firstFrameAt: null,                               // performance.now() of the first one
  read(name) {                                      // a file of the run or the saved levels
    try { return FS.readFile(name, { encoding: 'utf8' }); } catch (e) { return null; }
  },
  levels: savedLevels,
  // The game's state and the text screen, as the state and text dumps have them. Called
  // straight, not through ccall, which would wait for the program's sleep to end.
  // Once the game has ended, as it ended.
  state() { return Module.lastDumps ? Module.lastDumps.state : UTF8ToString(Module._voltrim_web_dump(false)); },
  text() { return Module.lastDumps ? Module.lastDumps.text : UTF8ToString(Module._voltrim_web_dump(true)); },
};

function say(text, isError) {
  linkBox.hidden = true;
  message.textContent = text;
  message.className = isError ? 'error' : '';
}

// --- What the program says about levels -----------------------------------------------------

// Calls an exported function of the program with `bytes` in its memory, NUL-terminated.
function withBytes(bytes, fn) {
  const at = Module._malloc(bytes.length + 1);
  try {
    HEAPU8.set(bytes, at);
    HEAPU8[at + bytes.length] = 0;
    return fn(at, bytes.length);
  } finally {
    Module._free(at);
  }
}

const encoded = (text) => new TextEncoder().encode(text);

// The saved level a file of that name is (its name as the editor would save it), or null.
function levelFile(name) {
  return UTF8ToString(withBytes(encoded(name), (at) => Module._voltrim_web_level_file(at))) || null;
}

// The level the bytes hold, in the form the editor saves, or null when they hold none.
function levelText(bytes) {
  const text = UTF8ToString(withBytes(bytes, (at, size) => Module._voltrim_web_level_text(at, size)));
  return text ? encoded(text) : null;
}

const stem = (file) => file.slice(0, -'.lvx'.length);

// The picture of the level in the program's file `path`, drawn by the program as the editor shows
// the level, in a canvas of 320 x 200 (left empty when the file holds no level).
function levelPicture(path) {
  const picture = document.createElement('canvas');
  picture.width = 320;
  picture.height = 200;
  stringToUTF8(path, Module._voltrim_web_picture_file(), 256);
  const rgba = Module._voltrim_web_level_picture();
  if (rgba) picture.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)), 320, 200), 0, 0);
  return picture;
}

// --- Saved levels ---------------------------------------------------------------------------

let store = null;          // the browser's storage; null: levels live as long as the tab
let storeOpened = null;    // the promise of opening it, once a tab
let askedToKeep = false;   // the browser was asked to keep the storage
let levelsLoaded = false;  // the program's folder has the storage's levels
let programReady = false;  // the program runs: the page may ask it

function savedLevels() {
  try {
    return FS.readdir(levelsDir).filter((f) => f !== '.' && f !== '..' && levelFile(f) === f).sort();
  } catch (e) {
    return [];
  }
}

function listLevels() {
  const chosen = levelList.value;
  const levels = savedLevels();
  levelList.replaceChildren(...levels.map((f) => new Option(f, f)));
  if (levels.includes(chosen)) levelList.value = chosen;
  if (window.levelListShown) window.levelListShown();
  const none = levels.length === 0;
  document.getElementById('export').disabled = none;
  document.getElementById('share').disabled = none;
  document.getElementById('solve').disabled = none;
}

function storeTrouble(error) {
  return error && error.name === 'QuotaExceededError' ? 'the browser\'s storage is full'
    : `the browser's storage refused it (${(error && error.name) || 'an error'})`;
}

// Keeps a level in the storage; rejects as the storage does. Asks the browser, after the first
// level kept, not to clear the storage when it runs short of room.
async function keepLevel(file, bytes) {
  if (!store) return;
  await store.put(file, bytes);
  if (!askedToKeep && navigator.storage && navigator.storage.persist) {
    askedToKeep = true;
    navigator.storage.persist().catch(() => { /* the browser decides */ });
  }
}

function readLevel(file) {
  try { return FS.readFile(`${levelsDir}/${file}`); } catch (e) { return null; }
}

// Another tab kept or deleted a level: this tab's folder and list show it as the storage has it
// now.
async function levelChanged(file) {
  const bytes = await store.get(file);
  // Until the program's folder is filled, the start reads every level anyway.
  if (!levelsLoaded) return;
  if (bytes) {
    FS.writeFile(`${levelsDir}/${file}`, bytes);
  } else if (readLevel(file)) {
    FS.unlink(`${levelsDir}/${file}`);
  } else {
    return;
  }
  if (programReady) listLevels();
  if (levelFile(file) !== file) return;  // how far the player got: taken without a word
  say(bytes ? `${file} was saved in another tab; this tab has that level now.`
    : `${file} was deleted in another tab.`);
}

// Takes a saved level out of the storage and the program's folder. Whether it is gone (if not,
// the message says why).
async function dropLevel(file) {
  try {
    if (store) await store.delete(file);
  } catch (e) {
    say(`${file} was not deleted: ${storeTrouble(e)}.`, true);
    return false;
  }
  FS.unlink(`${levelsDir}/${file}`);
  listLevels();
  return true;
}

// The storage's levels in the program's folder, before the program starts.
async function loadLevels() {
  if (!storeOpened) {
    storeOpened = LevelStore.open((file) => levelChanged(file)).then((opened) => { store = opened; }, () => {
      say('This browser keeps no levels for this page: levels saved or imported last as long as this tab.', true);
    });
  }
  await storeOpened;
  if (!store) return;
  try {
    for (const [file, bytes] of await store.all()) FS.writeFile(`${levelsDir}/${file}`, bytes);
    levelsLoaded = true;
  } catch (e) {
    say(`The saved levels cannot be read: ${storeTrouble(e)}.`, true);
  }
}

// A level saved in the editor, or how far the player got, before it is written: kept in the
// storage, or the save fails (the editor then says "Level not saved") and what was kept stays as
// it was. Whether it was kept.
async function keepSaved(path, bytes) {
  const full = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
  if (!full.startsWith(levelsDir + '/')) return true;
  const file = full.slice(levelsDir.length + 1);
  try {
    await keepLevel(file, bytes);
  } catch (e) {
    say(levelFile(file) === file ? `Level not saved: ${storeTrouble(e)}. ${file} was kept as it was.`
      : `How far you got could not be kept: ${storeTrouble(e)}.`, true);
    return false;
  }
  // The program writes the file once it hears the answer. Its other files (how far the player
  // got) are kept without a word.
  if (levelFile(file) === file) setTimeout(() => { listLevels(); say(`Saved ${file}.`); }, 0);
  return true;
}

// Puts a level where the game's external-level prompt and the editor's load find it, in the
// editor's form; asks before it replaces a saved level that differs. The file name kept, or null
// with the reason.
async function storeLevel(name, bytes) {
  const file = levelFile(name);
  if (!file) return { refused: 'not a level name (up to eight characters, then .lvx)' };
  const text = levelText(bytes);
  if (!text) return { refused: 'not a level file (640 block letters a to y)' };
  const old = readLevel(file);
  const oldText = old && levelText(old);
  if (old && !(oldText && oldText.every((v, i) => v === text[i]) && oldText.length === text.length) &&
      !confirm(`A saved level ${file} exists already. Replace it?`)) {
    return { refused: 'a saved level of that name was kept as it was' };
  }
  try {
    await keepLevel(file, text);
  } catch (e) {
    return { refused: `level not saved: ${storeTrouble(e)}` };
  }
  FS.writeFile(`${levelsDir}/${file}`, text);
  listLevels();
  levelList.value = file;
  return { file };
}

// --- Import, export -------------------------------------------------------------------------

// Each file is imported or refused; one message says which. A file longer than any level the
// game reads is refused before it is read.
async function importFiles(files) {
  if (!programReady) {
    say('The game is still loading: import the level once it runs.', true);
    return;
  }
  const limit = Module._voltrim_web_level_limit();
  const imported = [];
  const refused = [];
  for (const file of files) {
    const result = file.size > limit ? { refused: 'too long for a level file' }
      : await storeLevel(file.name, new Uint8Array(await file.arrayBuffer()));
    if (result.file) imported.push(result.file);
    else refused.push(`${file.name}: ${result.refused}`);
  }
  const parts = [];
  if (imported.length === 1) {
    parts.push(`Imported ${imported[0]}: choose "an external level" in the menu and type ${stem(imported[0])}.`);
  } else if (imported.length > 1) {
    parts.push(`Imported ${imported.join(', ')}: choose "an external level" in the menu and type a name.`);
  }
  if (refused.length) parts.push(`Not imported (nothing of it was saved): ${refused.join('; ')}.`);
  say(parts.join(' '), refused.length > 0);
}

document.getElementById('import').onclick = () => document.getElementById('import-file').click();
document.getElementById('import-file').onchange = (event) => {
  importFiles([...event.target.files]).finally(() => { event.target.value = ''; });
};
const stage = document.getElementById('stage');
document.addEventListener('dragover', (event) => { event.preventDefault(); stage.classList.add('dragging'); });
document.addEventListener('dragleave', () => stage.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  stage.classList.remove('dragging');
  if (event.dataTransfer.files.length) importFiles([...event.dataTransfer.files]);
});

document.getElementById('export').onclick = () => {
  const file = levelList.value;
  const bytes = file && readLevel(file);
  if (!bytes) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = file;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
};

document.getElementById('solve').onclick = () => {
  if (levelList.value) voltrimSolver.ask(levelList.value, levelsDir);
};

// --- Share links: #level=NAME.BASE64URL, in the fragment, so no server ever sees the level ---
// NAME is the level's name percent-encoded; the last '.' ends it (base64url has none).

function toBase64Url(bytes) {
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

document.getElementById('share').onclick = () => {
  const file = levelList.value;
  const bytes = file && readLevel(file);
  if (!bytes) return;
  const url = `${location.origin}${location.pathname}#level=${encodeURIComponent(stem(file))}.${toBase64Url(bytes)}`;
  say(`Link to ${file}:`);
  linkField.value = url;
  linkBox.hidden = false;
  window.voltrim.sharedLink = url;
};

document.getElementById('link-copy').onclick = () => {
  const copied = () => say('The link is copied.');
  const notCopied = () => {
    linkField.select();
    message.textContent = 'The browser did not let the page copy the link: it is selected, copy it from here.';
  };
  if (navigator.clipboard) navigator.clipboard.writeText(linkField.value).then(copied, notCopied);
  else notCopied();
};

// The level of a share link, or null (with the message said) when the link is broken.
function sharedLevel() {
  if (!location.hash.startsWith('#level=')) return null;
  const data = location.hash.slice('#level='.length);
  const dot = data.lastIndexOf('.');
  let level = null;
  try {
    if (dot > 0) level = { name: `${decodeURIComponent(data.slice(0, dot))}.lvx`, bytes: fromBase64Url(data.slice(dot + 1)) };
  } catch (e) { level = null; }
  if (!level || !levelFile(level.name) || !levelText(level.bytes)) {
    say('This link holds no level that can be played: it may have been cut short. Nothing was saved.', true);
    return null;
  }
  return level;
}

// Types into the game as a player would, one step after another (the program knows the keys:
// '\n' is Enter, '\x1b' Esc).
function typeSteps(steps) {
  steps.forEach((keys, i) => setTimeout(() => withBytes(encoded(keys), (at) => Module._voltrim_web_type(at)), 150 * (i + 1)));
}

function offerShared(level) {
  const dialog = document.getElementById('shared');
  const nameField = document.getElementById('shared-name');
  document.getElementById('shared-text').textContent = `This link holds a level. It is saved under the name below.`;
  nameField.value = stem(level.name);
  dialog.onclose = async () => {
    const choice = dialog.returnValue;
    if (choice !== 'play' && choice !== 'edit') return;
    const result = await storeLevel(`${nameField.value}.lvx`, level.bytes);
    if (!result.file) {
      // Another name, or the saved level replaced after all: the link's level is not lost.
      say(`The linked level was not saved: ${result.refused}. Give it another name.`, true);
      dialog.showModal();
      return;
    }
    history.replaceState(null, '', location.pathname + location.search);
    canvas.focus();
    const name = stem(result.file);
    // Past the intro, the menu's external level or its editor, then the level's name.
    if (choice === 'play') typeSteps([' ', '3', '\n', `${name}\n`]);
    else typeSteps([' ', '4', '\n', '\x1b', '2', `${name}\n`]);
  };
  dialog.showModal();
}

// --- Fullscreen (the picture with its controls, touch.js's), the keys ----------------------

document.getElementById('fullscreen').onclick = () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.getElementById('play').requestFullscreen().then(() => canvas.focus(), () => say('The browser refused fullscreen.', true));
};
// The keys go back to the game once a control of the bar has done its work; the link's field
// keeps them while it is being read.
const bar = document.getElementById('bar');
const backToGame = () => setTimeout(() => canvas.focus(), 0);
bar.addEventListener('click', (event) => { if (event.target.closest('button, summary')) backToGame(); });
bar.addEventListener('change', backToGame);
document.getElementById('link-copy').addEventListener('click', backToGame);
// The game lays its picture out again when the window is resized; the stage also changes size
// when the bar above it does (the help opened, the touch controls shown).
new ResizeObserver(() => window.dispatchEvent(new Event('resize'))).observe(stage);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('pointerdown', () => canvas.focus());

if ('serviceWorker' in navigator && !scriptUrl) {
  navigator.serviceWorker.register('sw.js').catch(() => { /* played online only */ });
}

// --- The program ---------------------------------------------------------------------------

// The script of ?script=: a path of this site only; any other link is refused, and no text of
// it is shown.
async function loadScript() {
  const url = new URL(scriptUrl, location.href);
  if (!/^\/(?![/\\])/.test(scriptUrl) || url.origin !== location.origin) {
    throw new Error('A script must be a path of this site: the link was refused.');
  }
  let response = null;
  try { response = await fetch(url, { credentials: 'same-origin', redirect: 'error' }); } catch (e) { /* below */ }
  if (!response || !response.ok) throw new Error('The script could not be loaded.');
  return response.text();
}

async function start() {
  programReady = false;
  levelsLoaded = false;
  again.hidden = true;
  window.voltrim.finished = new Promise((resolve) => { finish = resolve; });
  let script = null;
  if (scriptUrl) {
    try {
      script = await loadScript();
    } catch (e) {
      say(e.message, true);
      finish(2);
      return;
    }
  }
  // A run link's run is offered once the program can read it; the game starts after.
  const linkedRun = script ? null : await window.voltrimRuns.linked();
  const game = window.voltrimRuns.recording;
  window.Module = {
    canvas,
    arguments: script ? ['--script', `${runDir}/script.txt`] : game,
    noInitialRun: !!linkedRun,
    preRun: [() => {
      FS.mkdir(levelsDir);
      if (script) {
        FS.mkdir(runDir);
        FS.writeFile(`${runDir}/script.txt`, script);
        FS.chdir(runDir);
        return;
      }
      FS.chdir(levelsDir);
      addRunDependency('levels');
      loadLevels().finally(() => removeRunDependency('levels'));
    }],
    onRuntimeInitialized() {
      programReady = true;
      listLevels();
      canvas.focus();
      document.getElementById('share-run').hidden = !!script;
      if (linkedRun) {
        window.voltrimRuns.offer(linkedRun, () => callMain(game));
        return;
      }
      const level = !script && sharedLevel();
      if (level) offerShared(level);
    },
    onFrame() {
      if (window.voltrim.frames++ === 0) window.voltrim.firstFrameAt = performance.now();
    },
    keepFile: keepSaved,
    onExit(status) {
      programReady = false;
      say('The game has ended.');
      again.hidden = false;
      again.focus();
      window.voltrimRuns.ended();
      finish(status);
    },
    printErr(text) { console.error(text); },
  };
  const program = document.createElement('script');
  program.src = 'voltrim-web.js';
  program.onerror = () => {
    say('The game could not be loaded.', true);
    finish(2);
  };
  // Played again: the program's script runs anew over a fresh Module. The one flag of its own it
  // declares without a value (whether it ran) would keep the old run's, and it would not start.
  const before = document.getElementById('program');
  if (before) {
    before.remove();
    window.calledRun = undefined;
  }
  program.id = 'program';
  document.body.appendChild(program);
}

again.onclick = () => {
  canvas.focus();
  start();
};

start();
