// Runs in the page: the runs table (the shipped levels' ways with their levels at the head, and
// the tests' own levels made into runs by `voltrim-level solve --run`) played through ?script= to
// the native headless run's dumps, byte for byte; a session shared as a run link, mid-game or once
// the game has ended, and watched in a fresh browser context to the same end, the link's dialog
// showing the run's level; broken run links refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { serve as serveSite } from '../../scripts/serve-site.mjs';
import { pngPixels } from './solver-cases.mjs';
import {
  root, site, launch, dumpFiles, openGame, importLevel, keys, type, toMenu, state, waitForState, sleep, levelBytes, simpleLevel,
} from './page.mjs';

const build = process.env.VOLTRIM_NATIVE ? path.dirname(process.env.VOLTRIM_NATIVE) : path.join(root, 'build');
const native = path.join(build, 'voltrim');
const nativeTool = path.join(build, 'voltrim-level');
const e2e = path.join(root, 'tests/e2e');
const env = {};
const work = mkdtempSync(path.join(tmpdir(), 'voltrim-page-runs-'));
const runs = path.join(work, 'runs');

// A level as a run carries it: `file NAME`, then its 640 letters five lines of 128.
function fileLines(name, file) {
  const letters = readFileSync(file, 'latin1').replace(/[ \t\r\n]/g, '');
  return `file ${name}\n${letters.match(/.{1,128}/g).join('\n')}\n`;
}

// The runs of tests/e2e/runs/run.sh, made the same way: name -> file.
function makeRuns() {
  mkdirSync(runs);
  const made = [];
  for (const row of readFileSync(path.join(e2e, 'levels/levels.txt'), 'utf8').split('\n')) {
    if (!row.startsWith('level')) continue;
    const [script, level] = row.split(/\s+/);
    const n = Number(level) + 1;
    const name = script.replace(/\.txt$/, '');
    writeFileSync(path.join(runs, `${name}.run`),
      fileLines(`level${n}.lvd`, path.join(root, 'data', `level${n}.lvd`)) +
      fileLines('leveld.lvd', path.join(root, 'data/leveld.lvd')) +
      readFileSync(path.join(e2e, 'levels', script), 'utf8'));
    made.push(name);
  }
  for (const row of readFileSync(path.join(e2e, 'runs/runs.txt'), 'utf8').split('\n')) {
    if (!row.trim() || row.startsWith('#')) continue;
    const [level, fall, options] = row.split(/\s+/);
    const name = path.basename(level, '.lvx');
    const dir = path.join(work, `solve-${name}`);
    mkdirSync(dir);
    cpSync(path.join(e2e, 'runs', level), path.join(dir, `${name}.lvx`));
    if (fall !== '-') cpSync(path.join(e2e, 'runs', fall), path.join(dir, 'leveld.lvd'));
    execFileSync(nativeTool, ['solve', `${name}.lvx`, '--out', path.join(runs, `${name}.run`), '--run',
      ...(options === '-' ? [] : options.split(' '))], { cwd: dir, stdio: 'pipe', timeout: 120000 });
    made.push(name);
  }
  return made;
}

// `voltrim --headless --script RUN` in an empty folder: its dumps, and that it left nothing else.
function nativeDumps(name, files) {
  const dir = mkdtempSync(path.join(work, `native-${name}-`));
  execFileSync(native, ['--headless', '--script', path.join(runs, `${name}.run`)], { cwd: dir, stdio: 'pipe', timeout: 120000 });
  assert.deepEqual(readdirSync(dir).sort(), [...new Set(files)].sort(), `${name}: what the native run left`);
  return Object.fromEntries(files.map((f) => [f, readFileSync(path.join(dir, f), 'utf8')]));
}

async function pageDumps(name, files) {
  const context = await env.browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(`${env.server.url}?script=/runs/${name}.run`);
    assert.equal(await page.evaluate(() => window.voltrim.finished), 0, `${name}: exit status`);
    // The run's levels were in a private folder, gone with the run; nothing was stored.
    assert.deepEqual(await page.evaluate(() => FS.readdir('/tmp')), ['.', '..'], `${name}: the private folder`);
    assert.deepEqual(await page.evaluate(() => indexedDB.databases().then((d) => d.length)), 0, `${name}: storage`);
    return Object.fromEntries(await Promise.all(files.map(async (f) =>
      [f, await page.evaluate((file) => window.voltrim.read(`/run/${file}`), f)])));
  } finally {
    await context.close();
  }
}

let table = [];
before(async () => {
  assert.ok(existsSync(native) && existsSync(nativeTool), `the native build in ${build} (or set VOLTRIM_NATIVE)`);
  table = makeRuns();
  env.server = await serveSite(site, { mounts: { '/runs/': runs } });
  env.browser = await launch();
});
after(async () => {
  await env.browser?.close();
  await env.server?.stop();
  rmSync(work, { recursive: true, force: true });
});

// The runs play at the game's pace, so they run side by side.
test('each run of the table gives the native state dumps', { timeout: 300000 }, async () => {
  assert.equal(table.length, 15);
  await Promise.all(table.map(async (name) => {
    const files = dumpFiles(readFileSync(path.join(runs, `${name}.run`), 'utf8'));
    assert.ok(files.some((f) => f.endsWith('.json')), `${name} dumps its state`);
    const want = nativeDumps(name, files);
    const got = await pageDumps(name, files);
    for (const f of files) assert.equal(got[f], want[f], `${name}: ${f}`);
  }));
});

const message = (page) => page.textContent('#message');

// The picture the level tool draws of a level (`voltrim-level render --editor`): its RGB pixels.
function renderedPixels(name, bytes) {
  const dir = mkdtempSync(path.join(work, 'render-'));
  writeFileSync(path.join(dir, name), bytes);
  execFileSync(nativeTool, ['render', name, 'level.png', '--editor'], { cwd: dir, stdio: 'pipe' });
  return pngPixels(readFileSync(path.join(dir, 'level.png'))).rgb;
}

// A wall between the start and the exit: the player runs into it and stands. The run is shared
// while the game goes on, or once the player has quit and the game has ended (the whole session,
// to its end).
const sharedWhen = [
  { when: 'mid-game', end: async () => {} },
  {
    when: 'after the game ended',
    end: async (page) => {
      // Esc, held as the game reads it, leaves the game for the menu with Quit chosen; the
      // question, then the closing screen.
      await page.keyboard.down('Escape');
      await sleep(200);
      await page.keyboard.up('Escape');
      await waitForState(page, (s) => s.mode === 3, 'the menu');
      await keys(page, 'Enter', 'y');
      await sleep(300);
      await keys(page, 'Enter');
      assert.equal(await page.evaluate(() => window.voltrim.finished), 0);
    },
  },
];
for (const { when, end: endGame } of sharedWhen) {
  test(`a session shared as a run link ${when} is watched elsewhere to the same end, then played`, { timeout: 120000 }, async () => {
    const rows = simpleLevel('b');
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await importLevel(page, 'wall.lvx', levelBytes(rows));
    await toMenu(page);
    await keys(page, 'z', 'z', 'Enter');
    await sleep(200);
    await type(page, 'wall');
    await keys(page, 'Enter');
    await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'the level played');
    await page.keyboard.down('ArrowRight');
    await sleep(1500);
    await page.keyboard.up('ArrowRight');
    await sleep(1000);
    const stood = await state(page);
    assert.ok(stood.x > 20 && stood.dx === 0, `the player ran into the wall: ${JSON.stringify(stood).slice(0, 100)}`);
    await endGame(page);
    const end = await state(page);
    assert.equal(await page.isVisible('#share-run'), true, 'Share my run is offered');
    await page.click('#share-run');
    await page.waitForFunction(() => window.voltrim.sharedRunLink);
    const link = await page.evaluate(() => window.voltrim.sharedRunLink);
    assert.deepEqual(await state(page), end, 'the game stood still while shared');
    assert.match(link, /#run=[A-Za-z0-9_-]+$/);
    assert.deepEqual(page.errors, []);
    await context.close();

    const elsewhere = await env.browser.newContext();
    const other = await elsewhere.newPage();
    await other.goto(link);
    await other.waitForSelector('#run-link[open]');
    assert.match(await other.textContent('#run-link-text'), /wall\.lvx/);
    // The level's picture, drawn by the program before it starts, as the level tool draws it.
    const shown = await other.$eval('#run-link-picture canvas', (c) => Array.from(c.getContext('2d').getImageData(0, 0, 320, 200).data));
    assert.ok(Buffer.from(shown.filter((_, i) => i % 4 !== 3)).equals(renderedPixels('wall.lvx', levelBytes(rows))), 'the run\'s level');
    await other.click('#run-link button[value=watch]');
    await other.waitForSelector('#watch:not([hidden])');
    await sleep(1000);
    const midway = await other.evaluate(() => document.getElementById('watch-progress').value);
    assert.ok(midway > 0 && midway < 1, `the progress bar midway: ${midway}`);
    assert.equal(await other.evaluate(() => window.voltrim.finished), 0);
    assert.deepEqual(await state(other), end, 'the watched run ends where the session was shared');
    assert.equal(await other.evaluate(() => document.getElementById('watch-progress').value), 1);
    assert.deepEqual(await other.evaluate(() => FS.readdir('/levels')), ['.', '..'], 'nothing stored');

    // Play it yourself: the level, offered as its share link offers it.
    await other.click('#watch-play');
    await other.waitForSelector('#shared[open]');
    await other.click('#shared button[value=play]');
    await waitForState(other, (s) => s.mode === 19 && JSON.stringify(s.grid) === JSON.stringify(rows), 'the level played');
    await elsewhere.close();
  });
}

test('a broken or cut run link is refused and the game starts as usual', { timeout: 120000 }, async () => {
  const context = await env.browser.newContext();
  const link = (text) => `#run=${deflateRawSync(Buffer.from(text)).toString('base64url')}`;
  const good = link(readFileSync(path.join(runs, 'level1.run'), 'utf8'));
  const cases = [
    { hash: '#run=', why: /no run that can be played: it may have been cut short/ },
    { hash: '#run=%%%', why: /cut short/ },
    { hash: good.slice(0, good.length / 2), why: /cut short/ },
    { hash: `#run=${'A'.repeat(40000)}`, why: /longer than the 32 KB a link holds/ },
    // Read by the program, which says what is wrong, as `voltrim --script` would.
    { hash: link('file ../x.lvx\n'), why: /no run that can be played \(line 1: .*plain name/ },
    { hash: link('press nosuchkey\n'), why: /no run that can be played \(line 1: / },
  ];
  for (const c of cases) {
    const page = await openGame(context, `${env.server.url}${c.hash}`);
    await page.waitForSelector('#message.error');
    assert.match(await message(page), c.why, c.hash.slice(0, 40));
    assert.equal(await page.isVisible('#run-link'), false);
    await page.close();
  }
  await context.close();
});
