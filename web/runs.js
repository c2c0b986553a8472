// Runs in the page. Every session is recorded in memory as a run (the program's recorder, as
// `voltrim --record-run` writes one; nothing is sent anywhere). "Share my run" puts the session so
// far in a link, #run= and the run compressed (deflate-raw, base64url) in the fragment, which no
// server ever sees; a run too large for a link is offered as a file. A run link offers the run to
// watch, played as ?script= plays one (in the program's private folder, at the game's pace), and
// then its level to play. A way the solver found is watched the same way: the page starts again
// with the run, kept for the tab meanwhile (sessionStorage). The program reads a run; the page
// knows nothing of its form.
'use strict';

const runPrefix = '#run=';
// The longest fragment after #run= the page makes or takes: every browser keeps a URL this long.
const maxRunFragment = 32 * 1024;
// Where the session is recorded; the program writes the run there when the game ends.
const sessionRunFile = '/session-run.txt';
// The run the page plays at once when it starts again (voltrimRuns.watchNow).
const watchKey = 'voltrim-watch';

async function deflateRaw(text) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function inflateRaw(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Response(stream).text();
}

// What the program's script reader makes of a run: {error} or {end, files: [{name, bytes, prompt}]}.
function readRun(text) {
  if (text.includes('\0')) return { error: 'the run holds a NUL byte' };
  const at = allocateUTF8(text);
  try {
    return JSON.parse(UTF8ToString(Module._voltrim_web_read_run(at)));
  } finally {
    Module._free(at);
  }
}

function refuseRun(why) {
  say(`This link holds no run that can be played${why ? ` (${why})` : ': it may have been cut short'}. Nothing was saved.`, true);
}

function exportRun(text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  link.download = 'voltrim-run.txt';
  link.textContent = 'Export the run as a file';
  link.onclick = () => setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  return link;
}

// The session as a run: so far while the game goes on, to its end once it has ended.
function sessionRun() {
  return programReady ? UTF8ToString(Module._voltrim_web_session_run()) : window.voltrim.read(sessionRunFile);
}

async function shareRun() {
  const text = sessionRun();
  if (!text) return;
  const fragment = toBase64Url(await deflateRaw(text));
  if (fragment.length > maxRunFragment) {
    say(`This run is ${Math.ceil(fragment.length / 1024)} KB as a link, more than the ${maxRunFragment / 1024} KB a link holds. `);
    message.append(exportRun(text));
    window.voltrim.sharedRunLink = null;
    return;
  }
  const url = `${location.origin}${location.pathname}${runPrefix}${fragment}`;
  window.voltrim.sharedRunLink = url;
  const shown = () => say(`Link to your run copied: ${url}`);
  if (navigator.clipboard) navigator.clipboard.writeText(url).then(shown, () => say(`Link to your run: ${url}`));
  else say(`Link to your run: ${url}`);
}

// The level a run carries for the external-level prompt as a share link (#level=), or the page
// alone when the run plays only the shipped levels.
function playItYourself(run) {
  const level = run.files.find((f) => f.prompt !== null);
  const bytes = level && Uint8Array.from(level.bytes, (c) => c.charCodeAt(0));
  location.hash = level ? `level=${level.prompt}.${toBase64Url(bytes)}` : '';
  location.reload();
}

// The level a run shows in its dialog: the one "Play it yourself" plays, else the first it
// carries; none for a run of the shipped levels alone.
function runPicture(run) {
  const level = run.files.find((f) => f.prompt !== null) || run.files[0];
  if (!level) return null;
  const path = `/tmp/${level.name}`;
  FS.writeFile(path, Uint8Array.from(level.bytes, (c) => c.charCodeAt(0)));
  try {
    return levelPicture(path);
  } finally {
    FS.unlink(path);
  }
}

function watchRun(text, run) {
  const panel = document.getElementById('watch');
  const bar = document.getElementById('watch-progress');
  panel.hidden = false;
  document.getElementById('share-run').hidden = true;  // a run watched is not recorded
  document.getElementById('watch-stop').onclick = () => location.reload();
  const shown = setInterval(() => {
    const clock = Module._voltrim_web_clock();
    if (clock >= 0) bar.value = run.end ? Math.min(1, clock / run.end) : 1;
  }, 100);
  window.voltrimRuns.ended = () => {
    clearInterval(shown);
    bar.value = 1;
    document.getElementById('watch-stop').hidden = true;
    const again = document.getElementById('watch-play');
    again.hidden = false;
    again.onclick = () => playItYourself(run);
    say('The run is over.');
  };
  FS.mkdir(runDir);
  FS.writeFile(`${runDir}/script.txt`, text);
  FS.chdir(runDir);
  canvas.focus();
  callMain(['--script', `${runDir}/script.txt`]);
}

window.voltrimRuns = {
  // What the program is started with when no script plays: the session recorded as a run.
  recording: ['--record-run', sessionRunFile],
  // Whether the run linked() gave is watched without asking (a way the solver found).
  atOnce: false,
  // The run a link holds: null without one; else a promise of its text, or of null when the
  // link is broken (the message said). A run to watch at once comes first.
  linked() {
    let now = null;
    try {
      now = sessionStorage.getItem(watchKey);
      sessionStorage.removeItem(watchKey);
    } catch (e) { /* a browser that keeps nothing for the page: no run to watch */ }
    if (now !== null) {
      this.atOnce = true;
      return Promise.resolve(now);
    }
    if (!location.hash.startsWith(runPrefix)) return null;
    const fragment = location.hash.slice(runPrefix.length);
    if (fragment.length > maxRunFragment) {
      refuseRun(`it is longer than the ${maxRunFragment / 1024} KB a link holds`);
      return Promise.resolve(null);
    }
    return (async () => {
      try {
        return await inflateRaw(fromBase64Url(fragment));
      } catch (e) {
        refuseRun();
        return null;
      }
    })();
  },
  // With the program loaded and not started: offers the linked run, once the program has read
  // it, or starts the game as usual.
  offer(text, startGame) {
    const run = readRun(text);
    if (run.error) {
      refuseRun(run.error);
      startGame();
      return;
    }
    if (this.atOnce) {
      watchRun(text, run);
      return;
    }
    const dialog = document.getElementById('run-link');
    document.getElementById('run-link-picture').replaceChildren(...[runPicture(run)].filter(Boolean));
    const names = run.files.map((f) => f.name).join(', ');
    document.getElementById('run-link-text').textContent =
      `This link holds a run of ${(run.end / 1000).toFixed(1)} s` +
      (names ? ` with the level${run.files.length > 1 ? 's' : ''} ${names}.` : ' of the shipped levels.');
    dialog.onclose = () => {
      if (dialog.returnValue === 'watch') watchRun(text, run);
      else if (dialog.returnValue === 'play') playItYourself(run);
      else startGame();
    };
    dialog.showModal();
  },
  ended() {},
  // Plays the run `text` now, as a run link's Watch does: the page starts again with it, so the
  // game being played (or the level being edited) ends, if the player agrees.
  watchNow(text) {
    const playing = { game: 'the game being played', editor: 'the level being edited, if not saved,' }[document.body.dataset.screen];
    if (playing && !confirm(`Watching starts the page again: ${playing} will be lost. Watch?`)) return;
    try {
      sessionStorage.setItem(watchKey, text);
    } catch (e) {
      say('This browser keeps nothing for the page, not even for a reload: the way cannot be watched here.', true);
      return;
    }
    history.replaceState(null, '', location.pathname);  // no link of a level or a run offered again
    location.reload();
  },
};

document.getElementById('share-run').onclick = () => shareRun();
