// The page around the game: the storage of saved levels, import, export and share links, the
// touch controls, fullscreen, the offline worker, and the script mode the tests use
// (?script=URL plays a headless script in the page; its dump files are read with voltrim.read).
'use strict';

const levelsDir = '/levels';  // saved levels, kept in the browser's storage (IndexedDB)
const runDir = '/run';        // a script's run: in memory only, nothing stored is touched
const params = new URLSearchParams(location.search);
const scriptUrl = params.get('script');
const canvas = document.getElementById('screen');  // the game's, handed to it as Module.canvas
const message = document.getElementById('message');
const levelList = document.getElementById('levels');

let finish;
// What the tests (and anyone curious) can ask the page.
window.voltrim = {
  started: null,                                    // resolves once the program runs
  finished: new Promise((resolve) => { finish = resolve; }),  // its exit status
  frames: 0,                                        // pictures drawn so far
  firstFrameAt: null,                               // performance.now() of the first one
  read(name) {                                      // a file of the run or the saved levels
    try { return FS.readFile(name, { encoding: 'utf8' }); } catch (e) { return null; }
  },
  levels: savedLevels,
  // The game's state and the text screen, as the state and text dumps have them. Called
  // straight, not through ccall, which would wait for the program's sleep to end.
  state() { return UTF8ToString(Module._voltrim_web_dump(false)); },
  text() { return UTF8ToString(Module._voltrim_web_dump(true)); },
};

function say(text, isError) {
  message.textContent = text;
  message.className = isError ? 'error' : '';
}

// --- Level files -------------------------------------------------------------------------

// A level name as the game's prompts take it: up to eight letters, digits or '-'.
function levelName(fileName) {
  const m = /^([A-Za-z0-9-]{1,8})\.lvx$/i.exec(fileName);
  return m ? m[1].toLowerCase() : null;
}

// A level is 20 rows of 32 block letters a ... y; line ends and blanks between them do not
// count, and a byte 26 ends the data, as the game reads it.
function isLevel(bytes) {
  let cells = 0;
  for (const b of bytes) {
    if (b === 26) break;
    if (b === 9 || b === 10 || b === 13 || b === 32) continue;
    if (b < 97 || b > 121) return false;
    cells++;
  }
  return cells === 640;
}

function savedLevels() {
  try {
    return FS.readdir(levelsDir).filter((f) => /\.lvx$/i.test(f)).sort();
  } catch (e) {
    return [];
  }
}

function listLevels() {
  const chosen = levelList.value;
  levelList.replaceChildren(...savedLevels().map((f) => new Option(f, f)));
  if (savedLevels().includes(chosen)) levelList.value = chosen;
  const none = levelList.options.length === 0;
  document.getElementById('export').disabled = none;
  document.getElementById('share').disabled = none;
  document.getElementById('solve').disabled = none;
}

function persist(then) {
  FS.syncfs(false, (err) => {
    if (err) say('The level could not be kept in the browser\'s storage: ' + err, true);
    else if (then) then();
  });
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

// Puts a level where the game's external-level prompt and the editor's load find it; asks
// before it replaces a saved level with other bytes. Whether it was stored.
function storeLevel(fileName, bytes, from) {
  const name = levelName(fileName);
  if (!name) {
    say(`${from}: "${fileName}" is not a level name (up to eight letters, digits or '-', then .lvx). Nothing was saved.`, true);
    return null;
  }
  if (!isLevel(bytes)) {
    say(`${from}: ${fileName} is not a level file (20 rows of 32 block letters a to y). Nothing was saved.`, true);
    return null;
  }
  const path = `${levelsDir}/${name}.lvx`;
  let old = null;
  try { old = FS.readFile(path); } catch (e) { /* a new level */ }
  if (old && !sameBytes(old, bytes) &&
      !confirm(`A saved level ${name}.lvx exists already. Replace it with the one from ${from}?`)) {
    say(`${name}.lvx was kept as it was.`);
    return null;
  }
  FS.writeFile(path, bytes);
  persist(() => listLevels());
  listLevels();
  levelList.value = `${name}.lvx`;
  return name;
}

function importFile(file) {
  file.arrayBuffer().then((buffer) => {
    const name = storeLevel(file.name, new Uint8Array(buffer), 'the file');
    if (name) say(`Imported ${name}.lvx: choose "an external level" in the menu and type ${name}.`);
  });
}

document.getElementById('import').onclick = () => document.getElementById('import-file').click();
document.getElementById('import-file').onchange = (event) => {
  if (event.target.files[0]) importFile(event.target.files[0]);
  event.target.value = '';
};
const stage = document.getElementById('stage');
document.addEventListener('dragover', (event) => { event.preventDefault(); stage.classList.add('dragging'); });
document.addEventListener('dragleave', () => stage.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  stage.classList.remove('dragging');
  if (event.dataTransfer.files[0]) importFile(event.dataTransfer.files[0]);
});

document.getElementById('export').onclick = () => {
  const file = levelList.value;
  if (!file) return;
  const bytes = FS.readFile(`${levelsDir}/${file}`);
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
  if (!file) return;
  const bytes = FS.readFile(`${levelsDir}/${file}`);
  const url = `${location.origin}${location.pathname}#level=${levelName(file)}.${toBase64Url(bytes)}`;
  const shown = () => say(`Link to ${file} copied: ${url}`);
  if (navigator.clipboard) navigator.clipboard.writeText(url).then(shown, () => say(`Link to ${file}: ${url}`));
  else say(`Link to ${file}: ${url}`);
  window.voltrim.sharedLink = url;
};

// The level of a share link, or null (with the message said) when the link is broken.
function sharedLevel() {
  const m = /^#level=([^.]*)\.(.*)$/.exec(location.hash);
  if (!m && !location.hash.startsWith('#level=')) return null;
  let bytes = null;
  try { if (m) bytes = fromBase64Url(m[2]); } catch (e) { bytes = null; }
  if (!m || !bytes || !levelName(`${m[1]}.lvx`) || !isLevel(bytes)) {
    say('This link holds no level that can be played: it may have been cut short. Nothing was saved.', true);
    return null;
  }
  return { name: m[1], bytes };
}

// The game reads keys from the canvas: the page types into it as a player would.
function typeKeys(keys) {
  let delay = 0;
  for (const [key, code] of keys) {
    setTimeout(() => {
      canvas.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true }));
      canvas.dispatchEvent(new KeyboardEvent('keyup', { key, code, bubbles: true }));
    }, delay += 150);
  }
}

const letterKeys = (text) => [...text].map((c) => [c, /[0-9]/.test(c) ? `Digit${c}` : c === '-' ? 'Minus' : `Key${c.toUpperCase()}`]);

function offerShared(level) {
  const dialog = document.getElementById('shared');
  document.getElementById('shared-text').textContent = `This link holds the level "${level.name}".`;
  dialog.onclose = () => {
    const choice = dialog.returnValue;
    if (choice !== 'play' && choice !== 'edit') return;
    const name = storeLevel(`${level.name}.lvx`, level.bytes, 'the link');
    if (!name) return;
    history.replaceState(null, '', location.pathname + location.search);
    canvas.focus();
    const enter = ['Enter', 'Enter'];
    if (choice === 'play') {
      typeKeys([[' ', 'Space'], ['3', 'Digit3'], enter, ...letterKeys(name), enter]);
    } else {
      typeKeys([[' ', 'Space'], ['4', 'Digit4'], enter, ['Escape', 'Escape'], ['2', 'Digit2'], ...letterKeys(name), enter]);
    }
  };
  dialog.showModal();
}

// --- Touch controls, fullscreen ------------------------------------------------------------

if (matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window) {
  const touch = document.getElementById('touch');
  touch.hidden = false;
  for (const button of touch.querySelectorAll('button')) {
    const send = (type) => canvas.dispatchEvent(new KeyboardEvent(type, { key: button.dataset.key, code: button.dataset.code, bubbles: true }));
    button.addEventListener('pointerdown', (event) => { event.preventDefault(); button.setPointerCapture(event.pointerId); send('keydown'); });
    button.addEventListener('pointerup', () => send('keyup'));
    button.addEventListener('pointercancel', () => send('keyup'));
  }
}

document.getElementById('fullscreen').onclick = () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().then(() => canvas.focus(), () => say('The browser refused fullscreen.', true));
};
// The game lays its picture out again when the window is resized; the stage also changes size
// when the bar above it does (the help opened, the touch controls shown).
new ResizeObserver(() => window.dispatchEvent(new Event('resize'))).observe(stage);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('pointerdown', () => canvas.focus());

if ('serviceWorker' in navigator && !scriptUrl) {
  navigator.serviceWorker.register('sw.js').catch(() => { /* played online only */ });
}

// --- The program ---------------------------------------------------------------------------

async function start() {
  let script = null;
  if (scriptUrl) {
    const response = await fetch(scriptUrl);
    if (!response.ok) {
      say(`Cannot load the script ${scriptUrl}: ${response.status}`, true);
      finish(2);
      return;
    }
    script = await response.text();
  }
  window.Module = {
    canvas,
    arguments: script ? ['--script', `${runDir}/script.txt`] : [],
    preRun: [() => {
      if (script) {
        FS.mkdir(runDir);
        FS.writeFile(`${runDir}/script.txt`, script);
        FS.chdir(runDir);
        return;
      }
      FS.mkdir(levelsDir);
      FS.mount(IDBFS, {}, levelsDir);
      addRunDependency('levels');
      FS.syncfs(true, (err) => {
        if (err) say('The browser\'s storage cannot be read: saved levels are not kept.', true);
        FS.chdir(levelsDir);
        removeRunDependency('levels');
      });
    }],
    onRuntimeInitialized() {
      listLevels();
      canvas.focus();
      const level = sharedLevel();
      if (level) offerShared(level);
    },
    onFrame() {
      if (window.voltrim.frames++ === 0) window.voltrim.firstFrameAt = performance.now();
    },
    onSaved(path) {
      const full = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
      if (full.startsWith(levelsDir + '/')) persist(() => { listLevels(); say(`Saved ${full.slice(levelsDir.length + 1)}.`); });
    },
    onExit(status) {
      say('The game has ended. Reload the page to play again.');
      finish(status);
    },
    printErr(text) { console.error(text); },
  };
  const program = document.createElement('script');
  program.src = 'voltrim-web.js';
  program.onerror = () => say('The game could not be loaded.', true);
  document.body.appendChild(program);
}

listLevels();
start();
