// Levels in the page: made in the editor with real pointer events and kept across a reload,
// exported byte for byte, imported through the file chooser, shared by link; a broken link or
// file changes nothing stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  useBrowser, importLevel, openGame, keys, type, toMenu, waitForState, state, sleep, levelBytes, simpleLevel,
} from './page.mjs';

const env = useBrowser();

// The mouse over the middle of a cell of the level (32 x 20 cells of 10 x 10 screen pixels).
async function pointAt(page, col, row) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + (col * 10 + 5) * box.width / 320, box.y + (row * 10 + 5) * box.height / 200, { steps: 3 });
  await sleep(80);
}

async function toEditor(page) {
  await toMenu(page);
  await keys(page, '4', 'Enter');
  await sleep(500);
}

const stored = (page, name) => page.evaluate((n) => {
  try { return Array.from(FS.readFile(`/levels/${n}`)); } catch { return null; }
}, name);

test('a level made in the editor is saved, kept over a reload, loaded and exported', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext({ acceptDownloads: true });
  let page = await openGame(context, env.server.url);
  await toEditor(page);
  await pointAt(page, 5, 5);
  await keys(page, 'b');
  await pointAt(page, 6, 5);
  await keys(page, 'r');
  let s = await waitForState(page, (x) => x.grid[5][5] === 'b' && x.grid[5][6] === 'r', 'blocks placed');
  // A left drag copies the rectangle; '=' pastes it with its corner under the pointer.
  await pointAt(page, 5, 5);
  await page.mouse.down();
  await pointAt(page, 6, 5);
  await page.mouse.up();
  await pointAt(page, 10, 12);
  await keys(page, '=');
  s = await waitForState(page, (x) => x.grid[12].slice(10, 12) === 'br', 'the copy pasted');
  const grid = s.grid;

  await keys(page, 'Escape', '1');
  await type(page, 'mylvl');
  await keys(page, 'Enter');
  await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved mylvl.lvx.');
  const saved = await stored(page, 'mylvl.lvx');
  assert.ok(saved && saved.length > 640);

  await page.reload();
  page = await openGame(context, page.url());
  assert.deepEqual(await stored(page, 'mylvl.lvx'), saved);
  await toEditor(page);
  await keys(page, 'Escape', '2');
  await type(page, 'mylvl');
  await keys(page, 'Enter');
  await waitForState(page, (x) => JSON.stringify(x.grid) === JSON.stringify(grid), 'the saved level loaded');

  await page.selectOption('#levels', 'mylvl.lvx');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  assert.equal(download.suggestedFilename(), 'mylvl.lvx');
  assert.deepEqual(Array.from(await readFile(await download.path())), saved);
  await context.close();
});

test('an imported level plays from the external-level prompt and its link plays elsewhere', { timeout: 60000 }, async () => {
  const rows = simpleLevel('k');
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await importLevel(page, 'Gift.lvx', levelBytes(rows));
  assert.match(await page.textContent('#message'), /^Imported gift\.lvx/);
  assert.deepEqual(await stored(page, 'gift.lvx'), Array.from(levelBytes(rows)));
  await toMenu(page);
  await keys(page, 'z', 'z', 'Enter');
  await sleep(200);
  await type(page, 'gift');
  await keys(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(rows), 'the imported level played');

  await page.selectOption('#levels', 'gift.lvx');
  await page.click('#share');
  const link = await page.evaluate(() => window.voltrim.sharedLink);
  assert.match(link, /#level=gift\./);
  await context.close();

  const elsewhere = await env.browser.newContext();
  const other = await openGame(elsewhere, link);
  await other.waitForSelector('#shared[open]');
  await other.click('#shared button[value=play]');
  await waitForState(other, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(rows), 'the shared level played');
  assert.deepEqual(await stored(other, 'gift.lvx'), Array.from(levelBytes(rows)));
  await elsewhere.close();
});

test('a broken link or file, or a refused replacement, changes nothing stored', { timeout: 60000 }, async () => {
  const rows = simpleLevel('k');
  const context = await env.browser.newContext();
  let page = await openGame(context, env.server.url);
  await importLevel(page, 'keep.lvx', levelBytes(rows));
  const before = await stored(page, 'keep.lvx');
  const listing = () => page.evaluate(() => window.voltrim.levels());

  const cases = [
    { what: 'not a level', name: 'keep.lvx', bytes: Buffer.from('hello\r\n') },
    { what: 'a letter past y', name: 'keep.lvx', bytes: levelBytes(simpleLevel('z')) },
    { what: 'not a level name', name: 'keep.txt', bytes: levelBytes(rows) },
  ];
  for (const c of cases) {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await page.setInputFiles('#import-file', { name: c.name, mimeType: 'text/plain', buffer: c.bytes });
    await page.waitForSelector('#message.error');
    assert.match(await page.textContent('#message'), /Nothing was saved/, c.what);
    assert.deepEqual(await stored(page, 'keep.lvx'), before, c.what);
    assert.deepEqual(await listing(), ['keep.lvx'], c.what);
  }

  // Another level under a saved level's name: the page asks, and "no" keeps the saved one.
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.setInputFiles('#import-file', { name: 'keep.lvx', mimeType: 'text/plain', buffer: levelBytes(simpleLevel('r')) });
  await page.waitForFunction(() => document.getElementById('message').textContent === 'keep.lvx was kept as it was.');
  assert.deepEqual(await stored(page, 'keep.lvx'), before);

  for (const hash of ['#level=keep.', '#level=keep.%%%', '#level=keep.YWJj', '#level=']) {
    await page.goto(`${env.server.url}${hash}`);
    page = await openGame(context, page.url());
    await page.waitForSelector('#message.error');
    assert.match(await page.textContent('#message'), /no level that can be played/, hash);
    assert.equal(await page.isVisible('#shared'), false, hash);
    assert.deepEqual(await stored(page, 'keep.lvx'), before, hash);
    assert.deepEqual(await listing(), ['keep.lvx'], hash);
  }
  await context.close();
});
