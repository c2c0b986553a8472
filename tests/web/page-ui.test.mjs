// The page around the game: the keys go back to the game after a control of the bar, the canvas
// says whether it has them, a share link stays within a phone's width, and "Play again" after the
// end starts the program anew without a page error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openGame, importLevel, keys, toMenu, sleep, levelBytes, simpleLevel, waitForState } from './page.mjs';

const env = useBrowser();
const focused = (page) => page.evaluate(() => document.activeElement.id);

test('after each control of the bar the keys go to the game, which shows whether it has them', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await importLevel(page, 'one.lvx', levelBytes(simpleLevel('k')));
  await importLevel(page, 'two.lvx', levelBytes(simpleLevel('r')));
  const controls = [
    { what: 'Share link', act: () => page.click('#share') },
    { what: 'the saved levels', act: () => page.selectOption('#levels', 'one.lvx') },
    { what: 'Keys', act: () => page.click('#help summary') },
    { what: 'Copy', act: () => page.click('#link-copy') },
  ];
  for (const c of controls) {
    await page.click('#share');
    await c.act();
    await sleep(50);
    assert.equal(await focused(page), 'screen', c.what);
    assert.equal(await page.isVisible('#hint'), false, c.what);
  }
  // Arrows after choosing a level go to the game, not to the list.
  await page.selectOption('#levels', 'two.lvx');
  await keys(page, 'ArrowUp');
  assert.equal(await page.inputValue('#levels'), 'two.lvx');
  const ring = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineStyle);
  assert.equal(ring, 'solid');
  await page.evaluate(() => document.getElementById('screen').blur());
  assert.equal(await page.isVisible('#hint'), true);
  assert.equal(await page.textContent('#hint'), 'Click the game to play');
  await context.close();
});

test('the share link sits in a field within a phone\'s width', async () => {
  const context = await env.browser.newContext({ viewport: { width: 390, height: 700 }, isMobile: true, hasTouch: true });
  const page = await openGame(context, env.server.url);
  await importLevel(page, 'wide.lvx', levelBytes(simpleLevel('k')));
  await page.click('#share');
  const link = await page.inputValue('#link-url');
  assert.ok(link.length > 800, `${link.length} characters`);
  assert.equal(await page.textContent('#message'), 'Link to wide.lvx:');
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);
  await context.close();
});

test('after the program ends, Play again starts it anew', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await toMenu(page);
  await keys(page, '5', 'Enter', 'y');
  await sleep(300);
  await keys(page, 'Space');
  assert.equal(await page.evaluate(() => window.voltrim.finished), 0);
  await page.waitForSelector('#again', { state: 'visible' });
  assert.equal(await focused(page), 'again');
  await page.click('#again');
  await page.waitForSelector('#again', { state: 'hidden' });
  const frames = await page.evaluate(() => window.voltrim.frames);
  await page.waitForFunction((n) => window.voltrim.frames > n, frames);
  await toMenu(page);
  await keys(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19, 'a game in the new run');
  assert.deepEqual(page.errors, []);
  await context.close();
});
