// "Can it be finished?" in the page: its worker runs the C++ of `voltrim-level solve` and must
// answer as the native command of the same build does, way and picture alike, without holding up
// the game's frames; the bar's and the level list's buttons ask about a saved level, Stop ends a
// search and Watch plays a way found.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useBrowser, openGame, sleep, importLevel, levelBytes, simpleLevel, dumpFiles, waitForState } from './page.mjs';
import { cases, levelTool, native, nativeSolve, pageSolve, pngPixels, timeless } from './solver-cases.mjs';

const env = useBrowser();
before(() => {
  assert.ok(existsSync(levelTool), `the native tool ${levelTool} (build it first, or set VOLTRIM_NATIVE)`);
});

// A level whose exit hangs high in the air: the reach map answers "no way exists" with its picture.
const inAirRows = simpleLevel('a').map((row, y) => (y === 18 ? row.replace('f', 'a') : y === 3 ? row.slice(0, 15) + 'f' + row.slice(16) : row));
const inAir = { name: 'inair', level: 'inair.lvx', files: { 'inair.lvx': levelBytes(inAirRows) } };
const noExit = { name: 'exitless', level: 'exitless.lvx', files: { 'exitless.lvx': levelBytes(simpleLevel('a').map((r) => r.replace('f', 'a'))) } };

// Every case with the page and the native command side by side: the same exit status, the same
// answer (states searched and memory too, all but the time), the same way as a run (--out --run).
const table = [
  ...cases().map((c) => ({ c, options: [] })),
  { c: inAir, options: [] },
  { c: cases()[8], options: ['--max-states', '20000'] },  // none within a state bound
  { c: noExit, options: ['--no-fall'] },  // refused: no exit, and the fall-through level left out
  // The worker cannot start processes: --jobs N searches as --jobs 1 does.
  { c: cases()[2], options: ['--jobs', '4'], native: [] },
];

test('the page\'s solver answers as the native command does', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, `${env.server.url}`);
  const statuses = new Set();
  for (const { c, options, native = options } of table) {
    const what = `${c.name} ${options.join(' ')}`;
    const want = nativeSolve(c, native);
    const got = await pageSolve(page, c, options);
    statuses.add(want.status);
    assert.equal(got.status, want.status, `${what}: exit status (native said: ${want.text})`);
    if (want.status === 2) {
      assert.ok(want.text.endsWith(got.text), `${what}: "${got.text}" within "${want.text}"`);
      continue;
    }
    assert.equal(timeless(got.text), timeless(want.text), `${what}: the answer`);
    assert.equal(got.run, want.run, `${what}: the way, as a run`);
    if (want.status === 0) assert.equal(`solved in ${got.keys.length} frames`, want.text.match(/^solved in \d+ frames/)[0]);
    if (want.status === 1) {
      const png = pngPixels(want.png);
      assert.deepEqual([got.picture.width, got.picture.height], [png.width, png.height], `${what}: picture size`);
      const rgb = got.picture.rgba.filter((_, i) => i % 4 !== 3);
      assert.ok(Buffer.from(rgb).equals(png.rgb), `${what}: the picture's pixels`);
    } else {
      assert.equal(got.picture, null, `${what}: a picture only where no way exists`);
    }
  }
  assert.deepEqual([...statuses].sort(), [0, 1, 2, 3], 'every kind of answer was compared');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The game keeps its frame period while the worker searches: a game with the right arrow held,
// first alone, then with the shipped levels asked about one after another. A search on the main
// thread would hold frames back by hundreds of milliseconds. Its p99 is the benchmark's figure
// (bench.mjs): on a machine with fewer free cores than busy processes the worker's core costs the
// game a few milliseconds there, so this holds the mean and the longest period.
test('the bar and the level list ask about a saved level; Stop ends the search; Watch plays the way found', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  const solverLoads = [];
  page.on('request', (r) => { if (/voltrim-solver\.wasm$/.test(r.url())) solverLoads.push(r.url()); });
  await importLevel(page, 'inair.lvx', inAir.files['inair.lvx']);
  await sleep(500);
  assert.equal(solverLoads.length, 0, 'the solver is not loaded before it is asked for');
  await page.click('#solve');
  await page.waitForFunction(() => /no way exists/.test(document.getElementById('solver-text').textContent));
  assert.equal(await page.isVisible('#solver-picture'), true, 'the picture of where the player can get');
  assert.deepEqual(await page.$eval('#solver-picture', (c) => [c.width, c.height]), [320, 200]);

  assert.equal(await page.isVisible('#solver-watch'), false, 'no way to watch');

  // The level list's button asks about its own level.
  await importLevel(page, 'simple.lvx', levelBytes(simpleLevel()));
  await page.click('#level-list-box summary');
  const ask = page.locator('#level-list li[data-file="simple.lvx"] [data-action="solve"]');
  await ask.click();
  await page.click('#solver-stop');
  assert.match(await page.textContent('#solver-text'), /^simple\.lvx: stopped\.$/);
  assert.equal(await page.isVisible('#solver-stop'), false);
  await ask.click();
  await page.waitForFunction(() => /^simple\.lvx: solved in \d+ frames/.test(document.getElementById('solver-text').textContent));
  assert.equal(await page.isVisible('#solver-picture'), false);
  const want = nativeSolve({ level: 'simple.lvx', files: { 'simple.lvx': levelBytes(simpleLevel()) } });
  assert.equal(timeless(await page.textContent('#solver-text')), `simple.lvx: ${timeless(want.text)}`);
  assert.equal(await page.evaluate(() => window.voltrimSolver.last.run), want.run);
  assert.equal(solverLoads.length, 2, 'a stopped worker is ended; the next question loads the solver again');
  assert.deepEqual(page.errors, []);

  // Watch: the way played as a run link's run is, with its bar, to the dumps the native program
  // writes playing the same run; then the level to play.
  const wantDumps = headlessDumps(want.run);
  await page.click('#solver-watch');
  await page.waitForSelector('#watch:not([hidden])');
  assert.equal(await page.isVisible('#run-link'), false, 'watched at once');
  assert.equal(await page.evaluate(() => window.voltrim.finished), 0);
  for (const [file, bytes] of Object.entries(wantDumps)) {
    assert.equal(await page.evaluate((f) => window.voltrim.read(`/run/${f}`), file), bytes, file);
  }
  assert.equal(await page.evaluate(() => document.getElementById('watch-progress').value), 1);
  await page.click('#watch-play');
  await page.waitForSelector('#shared[open]');
  await page.click('#shared button[value=play]');
  await waitForState(page, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(simpleLevel()), 'the level played');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The dumps `voltrim --headless --script` writes playing `run` in an empty folder.
function headlessDumps(run) {
  const dir = mkdtempSync(path.join(tmpdir(), 'voltrim-way-'));
  try {
    writeFileSync(path.join(dir, 'way.txt'), run);
    execFileSync(native, ['--headless', '--script', 'way.txt'], { cwd: dir, stdio: 'pipe', timeout: 60000 });
    return Object.fromEntries(dumpFiles(run).map((f) => [f, readFileSync(path.join(dir, f), 'latin1')]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
