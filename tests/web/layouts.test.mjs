// French (AZERTY) and German (QWERTZ) keyboards in the page: key events with the code and key
// those layouts give, sent through the browser's input as a real keyboard's are. The menus'
// digits on AZERTY's top row with Shift and without it, the editor's letters as labelled, = that
// pastes, ? and / that draw the legend, - and . in a file name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openGame, keys, toMenu, waitForState, state, sleep, pointAt } from './page.mjs';

const env = useBrowser();

// Each key as [KeyboardEvent.code, KeyboardEvent.key, Shift held].
const layouts = {
  fr: {
    four: ['Digit4', "'"], shiftedFour: ['Digit4', '4', true], one: ['Digit1', '&'],
    q: ['KeyA', 'q'], w: ['KeyZ', 'w'], y: ['KeyY', 'y'], m: ['Semicolon', 'm'],
    equal: ['Equal', '='], question: ['KeyM', '?', true], slash: ['Period', '/', true],
    minus: ['Digit6', '-'], period: ['Comma', '.', true],
  },
  de: {
    four: ['Digit4', '4'], shiftedFour: ['Digit4', '4'], one: ['Digit1', '1'],
    q: ['KeyQ', 'q'], w: ['KeyW', 'w'], y: ['KeyZ', 'y'], m: ['KeyM', 'm'],
    equal: ['Digit0', '=', true], question: ['Minus', '?', true], slash: ['Digit7', '/', true],
    minus: ['Slash', '-'], period: ['Period', '.'],
  },
};

const shiftKey = { code: 'ShiftLeft', key: 'Shift', windowsVirtualKeyCode: 16 };

// A key down and up, with the left Shift around it when the layout wants it.
async function press(cdp, [code, key, shift]) {
  const modifiers = shift ? 8 : 0;
  if (shift) await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', modifiers, ...shiftKey });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, text: key, modifiers });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, modifiers });
  if (shift) await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers: 0, ...shiftKey });
  await sleep(120);
}

// Waits until the picture's legend part is (or is not) `pixels`.
async function legendUntil(page, same, pixels, what) {
  for (let waited = 0; (await legendPart(page) === pixels) !== same; waited += 50) {
    assert.ok(waited < 5000, what);
    await sleep(50);
  }
}

// The left part of the picture below the second row of cells, where the legend is drawn.
const legendPart = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const k = canvas.width / 320;
  const pixels = canvas.getContext('2d').getImageData(0, 40 * k, 64 * k, 160 * k).data;
  return Array.from(pixels).join(',');
});

// The editor starts on an empty level (a game's level has walls).
const inEditor = (s) => s.mode === 19 && s.grid.every((row) => row === 'a'.repeat(32));

const stored = (page, name) => page.evaluate((n) => {
  try { return new TextDecoder().decode(FS.readFile(`/levels/${n}`)); } catch { return null; }
}, name);

for (const [layout, k] of Object.entries(layouts)) {
  test(`${layout}: the menus' digits, the editor's letters and its signs`, { timeout: 60000 }, async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    const cdp = await context.newCDPSession(page);
    await toMenu(page);
    await press(cdp, k.four);
    await keys(page, 'Enter');
    await waitForState(page, inEditor, 'the editor, by 4');

    await pointAt(page, 2, 2);
    await press(cdp, k.q);
    await pointAt(page, 3, 2);
    await press(cdp, k.w);
    await pointAt(page, 4, 2);
    await press(cdp, k.y);
    await pointAt(page, 5, 2);
    await press(cdp, k.m);
    await waitForState(page, (s) => s.grid[2].slice(2, 6) === 'qwym', 'the blocks q w y m');
    // A click copies the cell under the pointer; = pastes it.
    await pointAt(page, 2, 2);
    await page.mouse.down();
    await page.mouse.up();
    await pointAt(page, 9, 2);
    await press(cdp, k.equal);
    const pasted = await waitForState(page, (s) => s.grid[2][9] === 'q', 'the q pasted by =');

    // ? and / draw the legend over the level; a move of the pointer draws the level again.
    await pointAt(page, 30, 15);
    const level = await legendPart(page);
    await press(cdp, k.question);
    await legendUntil(page, false, level, '? drew the legend');
    const legend = await legendPart(page);
    await pointAt(page, 30, 16);
    await legendUntil(page, true, level, 'the level drawn again');
    await press(cdp, k.slash);
    await legendUntil(page, true, legend, '/ drew the legend');
    assert.deepEqual((await state(page)).grid, pasted.grid, 'no block placed by the signs');

    // The editor menu's 1 saves, under a name with - and . in it; its 4 quits.
    await keys(page, 'Escape');
    await press(cdp, k.one);
    for (const key of [k.q, k.minus, k.w, k.period, k.y, k.m]) await press(cdp, key);
    await keys(page, 'Enter');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved q-w.ym.lvx.');
    const row2 = (await stored(page, 'q-w.ym.lvx')).replace(/\r\n/g, '').slice(64, 96);
    assert.equal(row2.slice(2, 10), 'qwymaaaq', 'the saved level');
    await keys(page, 'Escape');
    await press(cdp, k.four);
    await waitForState(page, (s) => s.mode === 3, 'the main menu, by the editor menu\'s 4');

    // The same digits with Shift on AZERTY.
    await press(cdp, k.shiftedFour);
    await keys(page, 'Enter');
    await waitForState(page, inEditor, 'the editor, by 4 with Shift');
    await keys(page, 'Escape');
    await press(cdp, k.shiftedFour);
    await waitForState(page, (s) => s.mode === 3, 'the main menu again');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
