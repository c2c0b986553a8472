// The page's figures for docs/performance.md, in headless Chromium on 127.0.0.1 (not a test: it
// measures real time): node tests/web/bench.mjs [load] [rest] [period] [solver] (all of them
// when none is named)
//   load: bytes on the wire (gzip) for the page, the program and its data; the time to the first
//     frame, from the start of the navigation to the first picture, median of 10
//   rest: the main thread's busy time over 10 s and the pictures drawn a second, at the main
//     menu, in the editor with nothing done, in a game with the player standing still and in the
//     editor with the mouse moving; how soon the editor's pointer follows a move
//   period: between the pictures of consecutive game frames, the right arrow held; again
//     while the page's solver answers about the shipped levels one after another
//   solver: the bytes it adds when asked for, its load time, and its time on each level of
//     the page's solver test beside the native voltrim-level solve's (VOLTRIM_NATIVE)
import http from 'node:http';
import { serve, launch, openGame, openGameTimed, toMenu, keys, waitForState, sleep } from './page.mjs';
import { cases, nativeSolve, pageSolve } from './solver-cases.mjs';

const server = await serve();
const browser = await launch();
const parts = process.argv.slice(2);
const want = (part) => parts.length === 0 || parts.includes(part);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// First load, in a fresh context, every response counted as it came over the wire.
if (want('load')) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const urls = new Map();
  const sizes = new Map();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => sizes.set(e.requestId, e.encodedDataLength));
  await page.goto(server.url);
  await page.waitForFunction(() => window.voltrim.frames > 0);
  await sleep(1000);  // the worker's own copies come after the first picture
  let total = 0;
  const seen = new Set();
  for (const [id, bytes] of sizes) {
    const name = new URL(urls.get(id) || server.url).pathname;
    if (seen.has(name)) continue;  // the service worker's copy of the same file
    seen.add(name);
    total += bytes;
    console.log(`first load: ${name.padEnd(24)} ${bytes} bytes`);
  }
  console.log(`first load: ${total} bytes in all (target: under 300 KB)`);
  await context.close();
}

// Time to the first frame.
if (want('load')) {
  const times = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext();
    const page = await openGame(context, server.url);
    times.push(await page.evaluate(() => window.voltrim.firstFrameAt));
    await context.close();
  }
  console.log(`first frame: median ${median(times).toFixed(1)} ms, range ${Math.min(...times).toFixed(1)} to ${Math.max(...times).toFixed(1)} ms (target: under 300 ms)`);
}

// The main thread at rest, and the pictures drawn a second (none when nothing changes): the main
// menu, the editor with nothing done, a game with the player standing still; and the editor with
// the mouse moving over the canvas every 10 ms, as a mouse reports (`during` runs while it is
// measured).
async function atRest(what, setup, during) {
  const context = await browser.newContext();
  const page = await openGame(context, server.url);
  await toMenu(page);
  await setup(page);
  await sleep(3000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await busy();
  const framesBefore = await page.evaluate(() => window.voltrim.frames);
  await Promise.all([sleep(10000), during && during(page, 10000)]);
  const b = await busy();
  const frames = await page.evaluate(() => window.voltrim.frames) - framesBefore;
  const share = (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
  console.log(`${what}: main thread busy ${(share * 100).toFixed(2)} % of 10 s, ${(frames / 10).toFixed(1)} pictures drawn a second`);
  await context.close();
}
const toEditor = async (page) => { await keys(page, '4', 'Enter'); };
// The pointer's way over the canvas: a step every 10 ms for `ms`, over the middle half of it.
async function moveMouse(page, ms) {
  const box = await page.locator('#screen').boundingBox();
  const until = Date.now() + ms;
  for (let i = 0; Date.now() < until; i++) {
    await page.mouse.move(box.x + box.width / 4 + (i * 7) % (box.width / 2),
      box.y + box.height / 4 + (i * 3) % (box.height / 2));
    await sleep(10);
  }
}
if (want('rest')) {
  await atRest('idle menu (target: under 1 %)', async () => {});
  await atRest('idle editor (target: under 1 %)', toEditor);
  await atRest('still game (target: under 2 %)', async (page) => {
    await keys(page, 'Enter');
    await waitForState(page, (s) => s.mode === 19 && s.h > 0, 'a game');
  });
  await atRest('editor, the mouse moving (target: under 2 %)', toEditor, moveMouse);
}

// How soon the editor's pointer follows the mouse: a move over the canvas every 200 ms, from the
// move's event in the page to the first picture drawn after it (the idle editor draws nothing
// else), 50 moves.
if (want('rest')) {
  const context = await browser.newContext();
  const page = await openGame(context, server.url);
  await toMenu(page);
  await toEditor(page);
  await sleep(1000);
  await page.evaluate(() => {
    window.moveTimes = [];
    window.pictureTimes = [];
    window.addEventListener('mousemove', () => window.moveTimes.push(performance.now()), true);
    const shown = Module.onFrame;
    Module.onFrame = () => { shown(); window.pictureTimes.push(performance.now()); };
  });
  const box = await page.locator('#screen').boundingBox();
  for (let i = 0; i < 50; i++) {
    await page.mouse.move(box.x + box.width * (i % 2 ? 0.3 : 0.7), box.y + box.height * 0.5);
    await sleep(200);
  }
  const { moveTimes, pictureTimes } = await page.evaluate(() => ({ moveTimes: window.moveTimes, pictureTimes: window.pictureTimes }));
  const late = moveTimes.map((t) => (pictureTimes.find((p) => p >= t) ?? Infinity) - t).sort((x, y) => x - y);
  console.log(`pointer in the editor, a move to its picture: median ${median(late).toFixed(1)} ms, longest ${late[late.length - 1].toFixed(1)} ms, ${late.length} moves (target: within a frame period, 30 ms)`);
  await context.close();
}

// The frame period in a game, alone and while the page's solver runs (`during` runs in the page).
async function framePeriod(what, during) {
  const context = await browser.newContext();
  const page = await openGameTimed(context, server.url);
  await page.keyboard.down('ArrowRight');
  const ms = Number(process.env.FRAME_MS || 20000);
  const note = await Promise.all([sleep(ms), during ? page.evaluate(during, ms) : '']).then(([, n]) => n);
  await page.keyboard.up('ArrowRight');
  const times = await page.evaluate(() => window.frameTimes);
  const periods = times.slice(1).map((t, i) => t - times[i]).sort((x, y) => x - y);
  const mean = periods.reduce((s, p) => s + p, 0) / periods.length;
  const p99 = periods[Math.floor(periods.length * 0.99)];
  const at = (q) => periods[Math.floor(periods.length * q)].toFixed(1);
  console.log(`${what}: p10 ${at(0.1)}, p50 ${at(0.5)}, p90 ${at(0.9)}, p95 ${at(0.95)}, max ${periods[periods.length - 1].toFixed(1)} ms${note}`);
  console.log(`${what}: ${periods.length} periods, mean ${mean.toFixed(3)} ms, median ${median(periods).toFixed(3)} ms, p99 ${p99.toFixed(3)} ms (targets: mean within 1 ms of the window's, p99 under 34 ms)`);
  await context.close();
}
if (want('period')) {
  await framePeriod('frame period');
  await framePeriod('frame period, the solver running', async (ms) => {
    const until = performance.now() + ms;
    let n = 0;
    for (let k = 1; performance.now() < until; k = k % 9 + 1, n++) {
      await window.voltrimSolver.solve(`level${k}.lvd`, { [`level${k}.lvd`]: FS.readFile(`/data/level${k}.lvd`) });
    }
    return ` (${n} answers)`;
  });
}

// The solver's files, as the server sends them to a browser that takes gzip: what asking for the
// solver adds to the first load (its worker fetches them; the page's network log does not see a
// worker's requests).
if (want('solver')) {
  const sizeOnWire = (name) => new Promise((resolve, reject) => {
    http.get(new URL(name, server.url), { headers: { 'accept-encoding': 'gzip' } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
  let total = 0;
  for (const name of ['solver-worker.js', 'voltrim-solver.js', 'voltrim-solver.wasm']) {
    const bytes = await sizeOnWire(name);
    total += bytes;
    console.log(`solver load: ${name.padEnd(24)} ${bytes} bytes (gzip)`);
  }
  console.log(`solver load: ${total} bytes in all, when asked for`);
}

// The solver's time on each level, the page's worker beside the native command: the solver's own
// time (the worker's call, the answer's "in N s"), median of 3; the first question also loads it.
if (want('solver')) {
  const context = await browser.newContext();
  const page = await openGame(context, server.url);
  const first = await pageSolve(page, cases()[0]);
  console.log(`solver load: the first question's module load ${(first.loadSeconds * 1000).toFixed(0)} ms`);
  const ratios = [];
  for (const c of cases()) {
    const nativeTimes = [];
    const pageTimes = [];
    for (let i = 0; i < 3; i++) {
      const want = nativeSolve(c);
      nativeTimes.push(Number(want.text.match(/ in ([0-9.]+) s/)[1]));
      pageTimes.push((await pageSolve(page, c)).seconds);
    }
    const ratio = median(pageTimes) / median(nativeTimes);
    ratios.push(ratio);
    console.log(`solver ${c.name.padEnd(9)}: page ${median(pageTimes).toFixed(3)} s, native ${median(nativeTimes).toFixed(2)} s, ${ratio.toFixed(2)} x (target: under 3 x)`);
  }
  console.log(`solver: ${ratios.length} levels, page over native median ${median(ratios).toFixed(2)} x, largest ${Math.max(...ratios).toFixed(2)} x (target: under 3 x)`);
  await context.close();
}

await browser.close();
await server.stop();
