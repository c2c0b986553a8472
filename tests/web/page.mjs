// What the page's tests share: a static server for the built site (and the checkout's scripted
// cases under /e2e/), Debian's chromium started headless through playwright-core, and a page
// with the game running in it.
import { before, after } from 'node:test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { accessSync, constants } from 'node:fs';
import { chromium } from 'playwright-core';
import { serve as serveSite } from '../../scripts/serve-site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.VOLTRIM_SITE || path.join(root, 'build-web/site');

// The site at /, and the checkout's scripted cases at /e2e/.
export function serve() {
  return serveSite(site, { mounts: { '/e2e/': path.join(root, 'tests/e2e') } });
}

// Debian's chromium, found on PATH; VOLTRIM_CHROMIUM names another one.
export function chromiumPath() {
  if (process.env.VOLTRIM_CHROMIUM) return process.env.VOLTRIM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (set VOLTRIM_CHROMIUM)');
}

function launchOptions() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return { executablePath: chromiumPath(), headless: true, args };
}

export async function launch() {
  return chromium.launch(launchOptions());
}

// A browser on a profile folder of its own, which a later launch finds as it was left: its
// context.
export async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, launchOptions());
}

// The server and the browser of a test file, started before its tests and stopped after them.
export function useBrowser() {
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.stop();
  });
  return env;
}

// A page with the game loaded and its first picture drawn.
export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(url);
  await page.waitForFunction(() => window.voltrim && window.voltrim.frames > 0, null, { timeout: 20000 });
  page.errors = errors;
  return page;
}

// The game's state as a `state` dump has it, at this moment.
export async function state(page) {
  return JSON.parse(await page.evaluate(() => window.voltrim.state()));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The text screen as a `text` dump has it, as lines.
export async function text(page) {
  return (await page.evaluate(() => window.voltrim.text())).split('\n');
}

// Waits until `check(state)` holds for the game's state; the last state seen otherwise.
export async function waitForState(page, check, what, timeout = 10000) {
  const until = Date.now() + timeout;
  let s;
  for (;;) {
    s = await state(page);
    if (check(s)) return s;
    if (Date.now() > until) throw new Error(`${what}: not reached; state ${JSON.stringify(s).slice(0, 300)}`);
    await sleep(50);
  }
}

// Presses keys in the page one after another, as a player types.
export async function keys(page, ...names) {
  for (const name of names) {
    await page.keyboard.press(name);
    await sleep(120);
  }
}

export async function type(page, text) {
  for (const c of text) await keys(page, c);
}

// Leaves the intro for the main menu.
export async function toMenu(page) {
  await page.focus('#screen');
  await keys(page, 'Space');
  await sleep(300);
}

// A level of 20 rows of 32 letters with CR LF line ends, as the editor saves it.
export function levelBytes(rows) {
  return Buffer.from(rows.map((r) => r + '\r\n').join(''), 'latin1');
}

// The same level as the editor saves it, and the page keeps it: five lines of 128 letters.
export function editorForm(rows) {
  const letters = rows.join('');
  return Buffer.from([0, 1, 2, 3, 4].map((i) => letters.slice(i * 128, i * 128 + 128) + '\r\n').join(''), 'latin1');
}

// The rows of a simple level: walls round it, the start and the exit on the floor.
export function simpleLevel(extra = 'k') {
  const rows = [];
  for (let y = 0; y < 20; y++) {
    let row = y === 0 || y === 19 ? 'b'.repeat(32) : 'b' + 'a'.repeat(30) + 'b';
    if (y === 18) row = 'b' + 'e' + 'a'.repeat(10) + extra + 'a'.repeat(17) + 'f' + 'b';
    rows.push(row);
  }
  return rows;
}

// Imports a level through the page's file chooser; resolves once the page took it.
export async function importLevel(page, name, bytes) {
  await page.setInputFiles('#import-file', { name, mimeType: 'application/octet-stream', buffer: bytes });
  await page.waitForFunction(() => /^Imported|Not imported/.test(document.getElementById('message').textContent));
}

// The editor, from the main menu, once it has looked at the pointer.
export async function toEditor(page) {
  await toMenu(page);
  await keys(page, '4', 'Enter');
  await page.waitForFunction(() => document.body.dataset.screen === 'editor');
}

// The mouse over the middle of a cell of the level (32 x 20 cells of 10 x 10 screen pixels),
// once the editor has looked at the pointer since.
export async function pointAt(page, col, row) {
  const box = await page.locator('#screen').boundingBox();
  const reads = await page.evaluate(() => Module._voltrim_web_pointer_reads());
  await page.mouse.move(box.x + (col * 10 + 5) * box.width / 320,
    box.y + (row * 10 + 5) * box.height / 200, { steps: 3 });
  await page.waitForFunction((n) => Module._voltrim_web_pointer_reads() > n + 1, reads);
}

// What the browser's storage holds, read by the page itself: file name to bytes.
export const kept = (page) => page.evaluate(async () => {
  const all = await store.all();
  return Object.fromEntries([...all].map(([name, bytes]) => [name, Array.from(bytes)]));
});

// The files a script's state and text lines write.
export function dumpFiles(script) {
  return script.split('\n').map((l) => l.trim().split(/\s+/)).filter((w) => w[0] === 'state' || w[0] === 'text').map((w) => w[1]);
}

// A page in a game of the first level, the time of every picture it draws kept in
// window.frameTimes (performance.now()), for the frame period.
export async function openGameTimed(context, url) {
  const page = await openGame(context, url);
  await toMenu(page);
  await keys(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  await page.evaluate(() => {
    window.frameTimes = [];
    const shown = Module.onFrame;
    Module.onFrame = () => { shown(); window.frameTimes.push(performance.now()); };
  });
  return page;
}
