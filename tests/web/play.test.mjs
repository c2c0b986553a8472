// Playing in the page with real key events and touches: the menu moves, a game starts, the player
// runs right; the browser keeps the keys the game does not read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openGame, keys, toMenu, text, waitForState, state, sleep } from './page.mjs';

const env = useBrowser();

// Holds a key down for `ms`, then lets it go.
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

test('keys move the menu, start a game and run the player right', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await toMenu(page);
  // Two steps down is the third option: the external level's prompt.
  await keys(page, 'z', 'z', 'Enter');
  await sleep(300);
  assert.equal((await text(page))[12], 'Enter level file name to load:');
  await context.close();

  const fresh = await env.browser.newContext();
  const game = await openGame(fresh, env.server.url);
  await toMenu(game);
  await keys(game, 'Enter');
  const start = await waitForState(game, (s) => s.mode === 19 && s.h > 0, 'a game');
  await hold(game, 'ArrowRight', 700);
  const moved = await state(game);
  assert.ok(moved.x > start.x + 20, `x went from ${start.x} to ${moved.x}`);
  assert.deepEqual(game.errors, []);
  await fresh.close();
});

test('only the keys the game reads are taken from the browser', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  // Seen after the game's own listener on the canvas; then kept from reloading the page.
  await page.evaluate(() => {
    window.prevented = {};
    window.addEventListener('keydown', (e) => {
      window.prevented[(e.ctrlKey ? 'Control+' : '') + e.key] = e.defaultPrevented;
      e.preventDefault();
    });
  });
  await page.focus('#screen');
  for (const key of ['ArrowLeft', 'a', 'Escape', 'F5', 'Control+r', 'F12', 'Tab']) await page.keyboard.press(key);
  const prevented = await page.evaluate(() => window.prevented);
  assert.deepEqual(prevented, {
    ArrowLeft: true, a: true, Escape: true,
    F5: false, 'Control+Control': false, 'Control+r': false, F12: false, Tab: false,
  });
  await context.close();
});

test('on a touch screen the on-screen controls appear and move the player', async () => {
  const context = await env.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 800, height: 600 } });
  const page = await openGame(context, env.server.url);
  assert.equal(await page.isVisible('#touch'), true);
  const centre = async (code) => {
    // Shown once the page sees the screen that reads it.
    const button = page.locator(`#touch [data-hold="${code}"]`);
    await button.waitFor({ state: 'visible', timeout: 5000 });
    const box = await button.boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  let enter = await centre('Enter');
  await page.touchscreen.tap(enter.x, enter.y);  // past the intro
  // The menu's keys come in beside Enter, which moves.
  await page.waitForFunction(() => document.body.dataset.screen === 'text');
  enter = await centre('Enter');
  await page.touchscreen.tap(enter.x, enter.y);  // the first option: a game
  const start = await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  const right = await centre('ArrowRight');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [right] });
  await sleep(1000);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const moved = await state(page);
  assert.ok(moved.x > start.x + 20, `x went from ${start.x} to ${moved.x}`);
  await context.close();
});

test('in the editor a tap on the screen puts the pointer there', async () => {
  const context = await env.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 800, height: 600 } });
  const page = await openGame(context, env.server.url);
  await toMenu(page);
  await keys(page, '4', 'Enter');
  await page.waitForFunction(() => document.body.dataset.screen === 'editor');
  const box = await page.locator('#screen').boundingBox();
  // The middle of the cell in column 7, row 7 (cells of 10 x 10 screen pixels).
  const reads = await page.evaluate(() => Module._voltrim_web_pointer_reads());
  await page.touchscreen.tap(box.x + 75 * box.width / 320, box.y + 75 * box.height / 200);
  // The editor has looked at the pointer since the tap.
  await page.waitForFunction((n) => Module._voltrim_web_pointer_reads() > n + 1, reads);
  await keys(page, 'b');
  await waitForState(page, (s) => s.grid[7][7] === 'b', 'a block where the finger was');
  await context.close();
});

test('a pad of the standard mapping starts a game and runs the player right', async () => {
  const context = await env.browser.newContext();
  // The page sees the pad the test holds: 17 buttons and two stick axes, all at rest.
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0], buttons };
    window.press = (i, down) => { buttons[i].pressed = down; buttons[i].value = down ? 1 : 0; window.pad.timestamp++; };
    navigator.getGamepads = () => [window.pad];
  });
  const page = await openGame(context, env.server.url);
  const tap = async (button) => {
    await page.evaluate((b) => window.press(b, true), button);
    await sleep(150);
    await page.evaluate((b) => window.press(b, false), button);
    await sleep(300);
  };
  await tap(9);  // Start: past the intro
  await tap(9);  // and the first option, a game
  const start = await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  await page.evaluate(() => window.press(15, true));  // the D-pad's right
  await sleep(1000);
  await page.evaluate(() => window.press(15, false));
  const moved = await state(page);
  assert.ok(moved.x > start.x + 20, `x went from ${start.x} to ${moved.x}`);
  await context.close();
});

test('without a touch screen there are no on-screen controls', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  assert.equal(await page.isVisible('#touch'), false);
  await context.close();
});
