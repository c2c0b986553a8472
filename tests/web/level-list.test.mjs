// The level list: each saved level with the picture the program draws of it, equal to
// `voltrim-level render --editor`; rename, delete with Undo, export and share from the list,
// each checked in the browser's store.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useBrowser, openGame, root, levelBytes, editorForm, simpleLevel, importLevel, toMenu, kept } from './page.mjs';

const env = useBrowser();
const tool = process.env.VOLTRIM_LEVEL || path.join(path.dirname(process.env.VOLTRIM_NATIVE || path.join(root, 'build/voltrim')), 'voltrim-level');

// The RGB pixels of a PNG of 8-bit RGB rows, as voltrim-level writes it.
function pngPixels(file) {
  const png = readFileSync(file);
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  assert.equal(png[24], 8, 'bits per sample');
  assert.equal(png[25], 2, 'RGB');
  const parts = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') parts.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * 3, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= 3 ? out[y * stride + x - 3] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      out[y * stride + x] = (v + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
  }
  return { width, height, rgb: out };
}

// The levels in the program's folder, once it and the browser's storage hold `files`, with the
// same bytes in both.
async function stored(page, files) {
  await page.waitForFunction((want) => JSON.stringify(window.voltrim.levels()) === JSON.stringify(want), files);
  const store = await kept(page);
  assert.deepEqual(Object.keys(store).sort(), files, 'the browser\'s storage');
  for (const file of files) {
    assert.deepEqual(store[file], await page.evaluate((f) => Array.from(FS.readFile(`/levels/${f}`)), file), file);
  }
  return store;
}
const item = (page, file) => page.locator(`#level-list li[data-file="${file}"]`);

test('the list: pictures as voltrim-level draws them, rename, delete and undo, export, share', { timeout: 60000 }, async () => {
  assert.ok(existsSync(tool), `the level tool ${tool} (build it first, or set VOLTRIM_LEVEL)`);
  const context = await env.browser.newContext({ acceptDownloads: true });
  const page = await openGame(context, env.server.url);
  const castle = levelBytes(simpleLevel('r')), cave = levelBytes(simpleLevel('k'));
  // Kept as the editor saves a level.
  const castleKept = editorForm(simpleLevel('r')), caveKept = editorForm(simpleLevel('k'));
  await importLevel(page, 'castle.lvx', castle);
  await importLevel(page, 'cave.lvx', cave);
  await page.click('#level-list-box summary');
  assert.deepEqual(await page.locator('#level-list li span').allTextContents(), ['castle.lvx', 'cave.lvx']);

  const work = mkdtempSync(path.join(tmpdir(), 'voltrim-list-'));
  try {
    writeFileSync(path.join(work, 'castle.lvx'), castle);
    execFileSync(tool, ['render', 'castle.lvx', 'castle.png', '--editor'], { cwd: work, stdio: 'pipe' });
    const drawn = pngPixels(path.join(work, 'castle.png'));
    const shown = await page.evaluate(() => Array.from(document.querySelector('#level-list li[data-file="castle.lvx"] canvas')
      .getContext('2d').getImageData(0, 0, 320, 200).data));
    assert.equal(drawn.width, 320);
    const rgb = Buffer.from(shown.filter((_, i) => i % 4 !== 3));
    assert.ok(rgb.equals(drawn.rgb), 'the picture in the list is voltrim-level\'s');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }

  page.once('dialog', (d) => d.accept('keep'));
  await item(page, 'cave.lvx').locator('[data-action="rename"]').click();
  await page.waitForFunction(() => document.getElementById('message').textContent.includes('is now keep.lvx'));
  assert.deepEqual(Buffer.from((await stored(page, ['castle.lvx', 'keep.lvx']))['keep.lvx']), caveKept);

  // Another tab hears of the delete, and of the level put back.
  const other = await openGame(context, env.server.url);
  await item(page, 'castle.lvx').locator('[data-action="delete"]').click();
  await stored(page, ['keep.lvx']);
  assert.equal(await item(page, 'castle.lvx').count(), 0);
  await stored(other, ['keep.lvx']);
  await page.click('#undo-delete');
  assert.deepEqual(Buffer.from((await stored(page, ['castle.lvx', 'keep.lvx']))['castle.lvx']), castleKept);
  await stored(other, ['castle.lvx', 'keep.lvx']);
  await other.close();

  const download = page.waitForEvent('download');
  await item(page, 'keep.lvx').locator('[data-action="export"]').click();
  const file = await download;
  assert.equal(file.suggestedFilename(), 'keep.lvx');
  assert.deepEqual(readFileSync(await file.path()), caveKept);

  await item(page, 'castle.lvx').locator('[data-action="share"]').click();
  const link = await page.evaluate(() => window.voltrim.sharedLink);
  assert.match(link, /#level=castle\./);

  // Play goes through the menu's external-level prompt.
  await toMenu(page);
  await item(page, 'keep.lvx').locator('[data-action="play"]').click();
  await page.waitForFunction(() => {
    const s = JSON.parse(window.voltrim.state());
    return s.mode === 19 && s.h > 0;
  }, null, { timeout: 10000 });
  const grid = await page.evaluate(() => JSON.parse(window.voltrim.state()).grid);
  assert.deepEqual(grid, simpleLevel('k'));
  assert.deepEqual(page.errors, []);
  await context.close();
});
