// Levels in the page: made in the editor with real pointer events and kept across a reload,
// exported byte for byte, imported through the file chooser, shared by link; a broken link or
// file changes nothing stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  useBrowser, importLevel, openGame, keys, type, toMenu, waitForState, sleep, levelBytes, simpleLevel, editorForm,
  toEditor, pointAt, text,
} from './page.mjs';

const env = useBrowser();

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
  // Kept under the name as given, in the form the editor saves; the game finds it in any case.
  assert.match(await page.textContent('#message'), /^Imported Gift\.lvx/);
  assert.deepEqual(await stored(page, 'Gift.lvx'), Array.from(editorForm(rows)));
  await toMenu(page);
  await keys(page, 'z', 'z', 'Enter');
  await sleep(200);
  await type(page, 'gift');
  await keys(page, 'Enter');
  await waitForState(page, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(rows), 'the imported level played');

  await page.selectOption('#levels', 'Gift.lvx');
  await page.click('#share');
  const link = await page.evaluate(() => window.voltrim.sharedLink);
  assert.match(link, /#level=Gift\./);
  await context.close();

  const elsewhere = await env.browser.newContext();
  const other = await openGame(elsewhere, link);
  await other.waitForSelector('#shared[open]');
  await other.click('#shared button[value=play]');
  await waitForState(other, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(rows), 'the shared level played');
  assert.deepEqual(await stored(other, 'Gift.lvx'), Array.from(editorForm(rows)));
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
    assert.match(await page.textContent('#message'), /^Not imported \(nothing of it was saved\): keep\.(lvx|txt): not a level/, c.what);
    assert.deepEqual(await stored(page, 'keep.lvx'), before, c.what);
    assert.deepEqual(await listing(), ['keep.lvx'], c.what);
  }

  // Another level under a saved level's name: the page asks, and "no" keeps the saved one.
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.setInputFiles('#import-file', { name: 'keep.lvx', mimeType: 'text/plain', buffer: levelBytes(simpleLevel('r')) });
  await page.waitForFunction(() => /keep\.lvx: a saved level of that name was kept as it was/.test(document.getElementById('message').textContent));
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

// Keys for a character of a level name, as a player types it on a US keyboard.
const keyOf = (c) => ({ ' ': 'Space', '_': 'Shift+Minus', '.': 'Period', '[': 'BracketLeft', ']': 'BracketRight' })[c] || c;

test('every name the editor saves is exported, shared, imported and loaded back', { timeout: 120000 }, async () => {
  const context = await env.browser.newContext({ acceptDownloads: true });
  const page = await openGame(context, env.server.url);
  await toEditor(page);
  const names = ['x y', 'a.b', 'k[1]', 'my_lvl'];
  const saved = {};
  for (const [i, name] of names.entries()) {
    await pointAt(page, 3 + i, 4);
    await keys(page, 'b', 'Escape', '1', ...[...name].map(keyOf), 'Enter');
    await page.waitForFunction((n) => document.getElementById('message').textContent === `Saved ${n}.lvx.`, name);
    saved[name] = await stored(page, `${name}.lvx`);
  }
  assert.deepEqual(await page.evaluate(() => window.voltrim.levels()), names.map((n) => `${n}.lvx`).sort());

  for (const name of names) {
    const file = `${name}.lvx`;
    await page.selectOption('#levels', file);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
    assert.equal(download.suggestedFilename(), file);
    const exported = await readFile(await download.path());
    await page.click('#share');
    const link = await page.inputValue('#link-url');

    // Imported elsewhere from the exported file, and opened from the link in the editor there.
    const elsewhere = await env.browser.newContext();
    const other = await openGame(elsewhere, env.server.url);
    await importLevel(other, file, exported);
    assert.match(await other.textContent('#message'), new RegExp(`^Imported ${name.replace(/[.[\]]/g, '\\$&')}\\.lvx`));
    assert.deepEqual(await stored(other, file), saved[name]);
    const linked = await openGame(elsewhere, link);
    await linked.waitForSelector('#shared[open]');
    assert.equal(await linked.inputValue('#shared-name'), name);
    await linked.click('#shared button[value=edit]');
    const grid = await waitForState(linked, (s) => s.grid && s.grid[4].includes('b'), `${name}: opened in the editor`, 15000);
    assert.equal(grid.grid[4][3 + names.indexOf(name)], 'b', name);
    await elsewhere.close();
  }
  await context.close();
});

test('a level laid out with vertical tabs and form feeds, with text after it, is imported as the game reads it', async () => {
  const rows = simpleLevel('k');
  const bytes = Buffer.from(rows.join('\v\f') + '\r\nmade by hand: two ways out\r\n', 'latin1');
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await importLevel(page, 'hand.lvx', bytes);
  assert.match(await page.textContent('#message'), /^Imported hand\.lvx/);
  assert.deepEqual(await stored(page, 'hand.lvx'), Array.from(editorForm(rows)));
  await context.close();
});

test('files dropped together are each imported or refused in one message; a long file is not read', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  const files = [
    { name: 'one.lvx', buffer: levelBytes(simpleLevel('k')) },
    { name: 'two.lvx', buffer: levelBytes(simpleLevel('r')) },
    { name: 'three.lvx', buffer: Buffer.from('hello') },
  ];
  // A drop of three files, and a file longer than any level the game reads, which the page must
  // refuse by its size: reading it would take the time a gigabyte takes.
  await page.evaluate((list) => {
    const dropped = list.map((f) => new File([new Uint8Array(f.buffer.data)], f.name));
    const huge = new File([new Uint8Array(1)], 'huge.lvx');
    Object.defineProperty(huge, 'size', { value: 2 ** 30 });
    huge.arrayBuffer = () => { throw new Error('read'); };
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    drop.dataTransfer = { files: [...dropped, huge] };
    document.getElementById('stage').dispatchEvent(drop);
  }, files.map((f) => ({ name: f.name, buffer: f.buffer.toJSON() })));
  await page.waitForSelector('#message.error');
  assert.equal(await page.textContent('#message'),
    'Imported one.lvx, two.lvx: choose "an external level" in the menu and type a name. Not imported (nothing of it was saved): ' +
    'three.lvx: not a level file (640 block letters a to y); huge.lvx: too long for a level file.');
  assert.deepEqual(await page.evaluate(() => window.voltrim.levels()), ['one.lvx', 'two.lvx']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a linked level whose name is taken plays under another name, the saved one kept', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  await importLevel(page, 'keep.lvx', levelBytes(simpleLevel('k')));
  const before = await stored(page, 'keep.lvx');
  const other = simpleLevel('r');
  const link = `${env.server.url}#level=keep.${Buffer.from(levelBytes(other)).toString('base64url')}`;
  const linked = await openGame(context, link);
  await linked.waitForSelector('#shared[open]');
  linked.once('dialog', (dialog) => dialog.dismiss());
  await linked.click('#shared button[value=play]');
  await linked.waitForFunction(() => /Give it another name/.test(document.getElementById('message').textContent));
  await linked.waitForSelector('#shared[open]');
  await linked.fill('#shared-name', 'keep2');
  await linked.click('#shared button[value=play]');
  await waitForState(linked, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(other), 'the linked level played');
  assert.deepEqual(await stored(linked, 'keep.lvx'), before);
  assert.deepEqual(await stored(linked, 'keep2.lvx'), Array.from(editorForm(other)));
  await context.close();
});

// The program keeps the password of the furthest level reached in its folder, through the page
// (Module.keepFile, as a save does): in the browser's storage, with no word and not as a level;
// the next page's menu starts with it.
test('how far the player got is kept and the next page starts there', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  const kept = await page.evaluate(() => Module.keepFile('/levels/progress', new TextEncoder().encode('# how far\ntolv\n')));
  assert.equal(kept, true);
  assert.deepEqual(await page.evaluate(() => store.get('progress').then((b) => new TextDecoder().decode(b))), '# how far\ntolv\n');
  assert.equal(await page.textContent('#message'), '');
  assert.deepEqual(await page.evaluate(() => window.voltrim.levels()), []);
  const next = await openGame(context, env.server.url);
  await toMenu(next);
  assert.ok((await text(next)).some((line) => line.includes('Current password = tolv')), (await text(next)).join('\n'));
  await context.close();
});
