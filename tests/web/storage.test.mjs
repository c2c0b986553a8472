// The saved levels in the browser's storage: tabs open side by side keep each other's levels, a
// storage that refuses a level (full, missing, broken) is said and changes nothing stored while
// the game goes on, and a tab closed in the middle of a save leaves one level whole, never a
// temporary file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  useBrowser, launchProfile, openGame, importLevel, keys, type, toMenu, sleep, levelBytes, simpleLevel, kept, toEditor,
} from './page.mjs';

const env = useBrowser();

const listed = (page) => page.evaluate(() => [...document.querySelectorAll('#levels option')].map((o) => o.value));
const messageOf = (page) => page.textContent('#message');

// In the editor: a block of `letter` under the pointer, then the level saved under `name`. The
// pointer stays where it was: each call over the same place changes the same cell.
async function saveInEditor(page, name, letter) {
  await page.focus('#screen');
  await keys(page, letter, 'Escape', '1');
  await type(page, name);
  await keys(page, 'Enter');
}

const letterAt = (bytes, at) => String.fromCharCode(bytes[at]);

test('tabs side by side keep every level the others saved, imported or opened from a link', { timeout: 120000 }, async () => {
  const context = await env.browser.newContext();
  const a = await openGame(context, env.server.url);
  const b = await openGame(context, env.server.url);
  await importLevel(a, 'alpha.lvx', levelBytes(simpleLevel('k')));
  await importLevel(b, 'beta.lvx', levelBytes(simpleLevel('r')));
  for (const page of [a, b]) {
    await page.waitForFunction(() => voltrim.levels().length === 2);
    assert.deepEqual(await listed(page), ['alpha.lvx', 'beta.lvx']);
  }

  // Different levels from the two editors; then the same level, the later save kept whole.
  await toEditor(a);
  await toEditor(b);
  await saveInEditor(b, 'castle', 'b');
  await b.waitForFunction(() => document.getElementById('message').textContent === 'Saved castle.lvx.');
  await saveInEditor(a, 'other', 'c');
  await a.waitForFunction(() => document.getElementById('message').textContent === 'Saved other.lvx.');
  await saveInEditor(a, 'same', 'd');
  await a.waitForFunction(() => document.getElementById('message').textContent === 'Saved same.lvx.');
  await saveInEditor(b, 'same', 'f');
  await b.waitForFunction(() => document.getElementById('message').textContent === 'Saved same.lvx.');
  await a.waitForFunction(() => /same\.lvx was saved in another tab/.test(document.getElementById('message').textContent));

  // A link opened in a third tab stores its level; a save in an older tab keeps it.
  const link = await a.evaluate(() => {
    document.getElementById('levels').value = 'alpha.lvx';
    document.getElementById('share').click();
    return voltrim.sharedLink;
  });
  const c = await openGame(context, link.replace('#level=alpha.', '#level=gift.'));
  await c.waitForSelector('#shared[open]');
  await c.click('#shared button[value=edit]');
  await c.waitForFunction(() => voltrim.levels().includes('gift.lvx'));
  await saveInEditor(b, 'castle', 'g');
  await b.waitForFunction(() => document.getElementById('message').textContent === 'Saved castle.lvx.');

  const all = ['alpha.lvx', 'beta.lvx', 'castle.lvx', 'gift.lvx', 'other.lvx', 'same.lvx'];
  for (const page of [a, b, c]) {
    await page.waitForFunction((n) => voltrim.levels().length === n, all.length);
    assert.deepEqual(await listed(page), all);
  }
  const store = await kept(a);
  assert.deepEqual(Object.keys(store).sort(), all);
  // The pointer stood at the same cell in both editors: that cell tells whose save it is.
  const cell = (await a.evaluate(() => FS.readFile('/levels/other.lvx'))).findIndex((v) => v === 'c'.charCodeAt(0));
  assert.ok(cell >= 0);
  assert.equal(letterAt(store['same.lvx'], cell), 'f');
  assert.equal(letterAt(store['castle.lvx'], cell), 'g');
  for (const page of [a, b, c]) {
    const inTab = await page.evaluate(() => Array.from(FS.readFile('/levels/same.lvx')));
    assert.deepEqual(inTab, store['same.lvx']);
  }
  await a.reload();
  const again = await openGame(context, a.url());
  assert.deepEqual(await listed(again), all);
  await context.close();
});

// The storage full (a quota of nothing, which the browser takes up when it starts), or IndexedDB
// gone, or broken.
test('a storage that refuses a level says so, keeps what it had, and the game goes on', { timeout: 90000 }, async () => {
  const profile = mkdtempSync(path.join(tmpdir(), 'voltrim-profile-'));
  let context = await launchProfile(profile);
  let page = await openGame(context, env.server.url);
  await importLevel(page, 'keep.lvx', levelBytes(simpleLevel('k')));
  const before = await kept(page);
  await context.close();
  context = await launchProfile(profile);
  const cdp = await context.newCDPSession(context.pages()[0] || await context.newPage());
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(env.server.url).origin, quotaSize: 1000 });
  page = await openGame(context, env.server.url);

  await page.setInputFiles('#import-file', { name: 'new.lvx', mimeType: 'text/plain', buffer: levelBytes(simpleLevel('r')) });
  await page.waitForSelector('#message.error');
  assert.match(await messageOf(page), /new\.lvx: level not saved: the browser's storage is full/);

  await toEditor(page);
  await saveInEditor(page, 'keep', 'b');
  await page.waitForFunction(() => /^Level not saved: the browser's storage is full/.test(document.getElementById('message').textContent));
  // (The editor's own notice under its prompt follows from the failed save: tests/editor.)
  // The game goes on: a key still places a block, and the pictures follow.
  const frames = await page.evaluate(() => voltrim.frames);
  await keys(page, 'c');
  await page.waitForFunction((n) => voltrim.frames > n, frames);
  assert.deepEqual(await kept(page), before);
  assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile('/levels/keep.lvx'))), before['keep.lvx']);
  assert.deepEqual(await listed(page), ['keep.lvx']);
  assert.deepEqual(page.errors, []);
  await context.close();
  rmSync(profile, { recursive: true, force: true });

  const cases = [
    { what: 'no IndexedDB', init: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) },
    { what: 'an open that throws', init: () => { IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); }; } },
  ];
  for (const c of cases) {
    const without = await env.browser.newContext();
    await without.addInitScript(c.init);
    page = await openGame(without, env.server.url);
    await page.waitForSelector('#message.error');
    assert.match(await messageOf(page), /keeps no levels for this page: levels saved or imported last as long as this tab/, c.what);
    await importLevel(page, 'gift.lvx', levelBytes(simpleLevel('k')));
    await toEditor(page);
    await saveInEditor(page, 'castle', 'b');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved castle.lvx.');
    assert.deepEqual(await listed(page), ['castle.lvx', 'gift.lvx'], c.what);
    assert.deepEqual(page.errors, [], c.what);
    await without.close();
  }
});

test('a tab closed just after a save leaves the old or the new level whole and no temporary', { timeout: 120000 }, async () => {
  const old = levelBytes(simpleLevel('k'));
  for (const ms of [2, 5, 10, 20]) {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await importLevel(page, 'castle.lvx', old);
    const oldForm = (await kept(page))['castle.lvx'];
    await toEditor(page);  // an empty level
    await keys(page, 'Escape', '1');
    await type(page, 'castle');
    await page.keyboard.press('Enter');
    await sleep(ms);
    await page.close();

    const after = await openGame(context, env.server.url);
    const store = await kept(after);
    assert.deepEqual(Object.keys(store), ['castle.lvx'], `${ms} ms`);
    const newForm = Array.from(Buffer.from(('a'.repeat(128) + '\r\n').repeat(5)));
    const whole = JSON.stringify(store['castle.lvx']);
    assert.ok(whole === JSON.stringify(oldForm) || whole === JSON.stringify(newForm), `${ms} ms: ${whole.slice(0, 80)}`);
    await context.close();
  }
});
