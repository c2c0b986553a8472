// A phone held upright, played with a finger alone: no key is pressed on a keyboard (every key
// event the page sees is checked to be one the page made). A password and a level name typed on
// the device's keyboard, the editor driven from its palette, the quit question answered both
// ways, a game left with Esc; and a session by touch recorded and replayed headless, which
// reaches the same dumps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useBrowser, openGame, root, text, state, waitForState, sleep, levelBytes, simpleLevel, importLevel } from './page.mjs';

const env = useBrowser();
const native = process.env.VOLTRIM_NATIVE || path.join(root, 'build/voltrim');
const phone = { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } };

// The game in a phone's page, counting the key events the browser itself delivered.
async function phoneGame(query = '') {
  const context = await env.browser.newContext(phone);
  await context.addInitScript(() => {
    window.keyboardKeys = 0;
    addEventListener('keydown', (e) => { if (e.isTrusted) window.keyboardKeys++; }, true);
  });
  const page = await openGame(context, env.server.url + query);
  page.cdp = await context.newCDPSession(page);
  return { context, page };
}

// The controls follow the screen the program shows: a control is waited for until it is shown.
async function centre(page, selector) {
  await page.locator(selector).waitFor({ state: 'visible', timeout: 5000 });
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function tap(page, selector) {
  const c = await centre(page, selector);
  await page.touchscreen.tap(c.x, c.y);
  await sleep(150);
}

// A control of the bar by the key it sends.
const key = (page, k) => tap(page, `#keys :is([data-send="${k}"], [data-hold="${k}"])`);

// A control held down by a finger for `ms`: the game looks at the keys held once a frame.
async function hold(page, k, ms = 200) {
  const c = await centre(page, `#keys [data-hold="${k}"]`);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [c] });
  await sleep(ms);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(150);
}

// Typed on the device's own keyboard, which ⌨ opens; its Enter is the bar's ⏎.
async function typeIn(page, typed) {
  await tap(page, '#type');
  for (const c of typed) {
    await page.cdp.send('Input.insertText', { text: c });
    await sleep(100);
  }
  await key(page, 'Enter');
}

// The middle of a cell of the level on the screen (32 x 20 cells of 10 x 10 screen pixels).
async function cellAt(page, col, row) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + (col * 10 + 5) * box.width / 320, y: box.y + (row * 10 + 5) * box.height / 200 };
}

async function tapCell(page, col, row) {
  const c = await cellAt(page, col, row);
  await page.touchscreen.tap(c.x, c.y);
  await sleep(200);
}

// A finger put down on one cell, drawn to another and lifted.
async function dragCells(page, [c0, r0], [c1, r1]) {
  const from = await cellAt(page, c0, r0), to = await cellAt(page, c1, r1);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  for (let i = 1; i <= 6; i++) {
    await sleep(40);
    const p = { x: from.x + (to.x - from.x) * i / 6, y: from.y + (to.y - from.y) * i / 6 };
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
  }
  await sleep(100);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(200);
}

// Past the intro to the main menu.
async function toMenu(page) {
  await key(page, 'Enter');
  await waitForText(page, (t) => t.some((l) => l.includes('Level Editor')), 'the main menu');
}

async function waitForText(page, check, what) {
  const until = Date.now() + 10000;
  for (;;) {
    const t = await text(page);
    if (check(t)) return t;
    if (Date.now() > until) throw new Error(`${what}: not shown; the screen:\n${t.join('\n')}`);
    await sleep(50);
  }
}

// The grid of a level file as the game reads it: its letters, whitespace left out.
function gridOf(bytes) {
  const letters = bytes.toString('latin1').split('\x1a')[0].replace(/[\s]/g, '');
  return Array.from({ length: 20 }, (_, r) => letters.slice(32 * r, 32 * r + 32));
}

async function done(page, context) {
  assert.equal(await page.evaluate(() => window.keyboardKeys), 0, 'no key came from a keyboard');
  // The program's end unwinds as an ExitStatus thrown: no fault.
  assert.deepEqual(page.errors.filter((e) => e.name !== 'ExitStatus'), []);
  await context.close();
}

test('a typed password of a shipped level starts that level', async () => {
  const { context, page } = await phoneGame();
  await toMenu(page);
  await key(page, '2');
  await key(page, 'Enter');
  await waitForText(page, (t) => t[12].startsWith('Enter a level password:'), 'the password prompt');
  await typeIn(page, 'TOLV');  // the third level's, in capitals
  const s = await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  assert.equal(s.levelnumber, 2);
  assert.equal(s.pw, 'TOLV');
  assert.deepEqual(s.grid, gridOf(readFileSync(path.join(root, 'data/level3.lvd'))));
  await done(page, context);
});

// From the main menu, the external level of the typed name played: the state of its game.
async function playExternal(page, name) {
  await key(page, '3');
  await key(page, 'Enter');
  await waitForText(page, (t) => t.some((l) => l.startsWith('Enter level file name to load:')), 'the name prompt');
  await typeIn(page, name);
  return waitForState(page, (s) => s.mode === 19 && s.h > 0, `the level ${name} played`);
}

test('an external level by a typed name', async () => {
  const { context, page } = await phoneGame();
  const rows = simpleLevel('r');
  await importLevel(page, 'far-1.lvx', levelBytes(rows));
  await toMenu(page);
  assert.deepEqual((await playExternal(page, 'far-1')).grid, rows);
  await done(page, context);
});

// The left part of the picture below the second row of cells, where the legend is drawn.
const legendPart = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const k = canvas.width / 320;
  return Array.from(canvas.getContext('2d').getImageData(0, 40 * k, 64 * k, 160 * k).data).join(',');
});

// Five blocks from the palette, a copy pasted and cleared again, the legend, a save under a typed
// name, the editor left, and the saved level played from the menu. Returns the grid built.
async function buildLevel(page, name) {
  await toMenu(page);
  await key(page, '4');
  await key(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19, 'the editor');
  await page.waitForFunction(() => document.body.dataset.screen === 'editor');
  const placed = [['b', 2, 2], ['e', 3, 2], ['r', 4, 2], ['k', 5, 2], ['f', 6, 2]];
  for (const [block, col, row] of placed) {
    await tap(page, `#blocks [data-block="${block}"]`);
    await tapCell(page, col, row);
  }
  // A drag with a block chosen puts it in every cell the finger crosses.
  await tap(page, '#blocks [data-block="b"]');
  await dragCells(page, [1, 10], [8, 10]);
  let s = await waitForState(page, (s) => s.grid[2].slice(2, 7) === 'berkf' && s.grid[10].slice(1, 9) === 'bbbbbbbb',
    'five blocks and a row of walls').catch(async (e) => { console.log((await state(page)).grid.join('\n')); throw e; });
  assert.equal(s.grid[10][9], 'a');

  await tap(page, '[data-tool="copy"]');
  await dragCells(page, [2, 2], [6, 2]);
  await tap(page, '[data-tool="paste"]');
  await tapCell(page, 10, 5);
  s = await waitForState(page, (s) => s.grid[5].slice(10, 15) === 'berkf', 'the copy pasted');
  await tap(page, '[data-tool="clear"]');
  await dragCells(page, [10, 5], [14, 5]);
  s = await waitForState(page, (s) => s.grid[5] === 'a'.repeat(32), 'the pasted copy cleared');

  const level = await legendPart(page);
  await tap(page, '[data-send="?"]');
  await sleep(200);
  assert.notEqual(await legendPart(page), level, 'the legend drawn');

  await tap(page, '[data-send="Escape"]');  // the editor's menu
  await key(page, '1');
  await typeIn(page, name);
  await page.waitForFunction((n) => document.getElementById('message').textContent === `Saved ${n}.lvx.`, name);
  await key(page, 'Escape');
  await key(page, '4');
  await waitForState(page, (s) => s.mode === 3, 'the main menu');
  return s.grid;
}

test('the editor by touch: palette, copy, paste, clear, legend, save, and the level played', { timeout: 90000 }, async () => {
  const { context, page } = await phoneGame();
  const grid = await buildLevel(page, 'touch1');
  const saved = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/levels/touch1.lvx'))));
  assert.equal(saved.length, 650, 'five lines of 128 letters, each with CR LF');
  assert.deepEqual(gridOf(saved), grid);

  assert.deepEqual((await playExternal(page, 'touch1')).grid, grid);
  await done(page, context);
});

test('the quit question answered no, then yes; a game left with Esc and the menu goes on', async () => {
  const { context, page } = await phoneGame();
  await toMenu(page);
  await key(page, 'Enter');  // a game
  await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  await hold(page, 'Escape');
  await waitForState(page, (s) => s.mode === 3, 'the menu after the game');
  // The Esc that left the game reached the menu too: the highlight is on Quit. 1 goes on.
  await waitForText(page, (t) => t.some((l) => l.includes('Level Editor')), 'the menu');
  await key(page, '1');
  await key(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'another game');
  await hold(page, 'Escape');
  await waitForState(page, (s) => s.mode === 3, 'the menu again');

  const question = 'Are you sure you want to quit?';
  await key(page, '5');
  await key(page, 'Enter');
  await waitForText(page, (t) => t[12] === question, 'the quit question');
  await key(page, 'n');
  await waitForText(page, (t) => t[12] === '' && t.some((l) => l.includes('Level Editor')), 'the menu, no question');
  await key(page, 'Escape');
  await key(page, 'Enter');
  await waitForText(page, (t) => t[12] === question, 'the quit question again');
  await key(page, 'y');
  await waitForText(page, (t) => !t.some((l) => l.includes('Level Editor')), 'the closing screen');
  await key(page, 'Enter');
  assert.equal(await page.evaluate(() => window.voltrim.finished), 0);
  await done(page, context);
});

test('a session by touch, recorded and played headless, reaches the same dumps', { timeout: 120000 }, async () => {
  assert.ok(existsSync(native), `the native program ${native} (build it first, or set VOLTRIM_NATIVE)`);
  const { context, page } = await phoneGame();
  await buildLevel(page, 'replay');
  await sleep(500);
  const shown = { text: (await text(page)).join('\n'), state: await state(page) };
  const saved = await page.evaluate(() => Array.from(FS.readFile('/levels/replay.lvx')));
  // The page records every session as a run.
  const session = await page.evaluate(() => UTF8ToString(Module._voltrim_web_session_run()));
  await done(page, context);

  const work = mkdtempSync(path.join(tmpdir(), 'voltrim-touch-'));
  try {
    writeFileSync(path.join(work, 'session.txt'), `${session}wait 1000\ntext final.txt\nstate final.json\n`);
    execFileSync(native, ['--headless', '--script', 'session.txt'], { cwd: work, stdio: 'pipe', timeout: 60000 });
    assert.equal(readFileSync(path.join(work, 'final.txt'), 'utf8'), shown.text);
    assert.deepEqual(JSON.parse(readFileSync(path.join(work, 'final.json'), 'utf8')), shown.state);
    assert.deepEqual(Array.from(readFileSync(path.join(work, 'replay.lvx'))), saved);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
