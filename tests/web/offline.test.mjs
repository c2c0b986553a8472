// The page as an app: once loaded it starts again with the network cut (its solver too, once
// used), and its manifest makes it installable; served by a plain static server, an update reaches every file at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useBrowser, openGame, site, sleep } from './page.mjs';

const env = useBrowser();

// What the offline worker keeps: the names of the files in its cache.
const keptFiles = (page) => page.evaluate(async () =>
  (await (await caches.open('voltrim-v1')).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort());
const solverFiles = ['solver-worker.js', 'voltrim-solver.js', 'voltrim-solver.wasm'];
// The page's solver asked about the first shipped level: its answer's status and the frames.
const solveFirstLevel = (page) => page.evaluate(async () => {
  const a = await window.voltrimSolver.solve('level1.lvd', { 'level1.lvd': FS.readFile('/data/level1.lvd') });
  return `${a.status} ${a.keys ? a.keys.length : a.text}`;
});

test('a reload with the network cut still starts the game, and the solver once it was used', { timeout: 60000 }, async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  // The worker keeps every file the page loads when it is installed; the solver's, which most
  // never ask for, not yet.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await (await caches.open('voltrim-v1')).keys()).length >= 9);
  const installed = await keptFiles(page);
  const loaded = await page.evaluate(() => [...document.querySelectorAll('script[src], link[href]')]
    .map((e) => new URL(e.src || e.href).pathname.slice(1)));
  for (const file of loaded) assert.ok(installed.includes(file), `${file} kept at install`);
  assert.deepEqual(installed.filter((f) => solverFiles.includes(f)), []);
  // The solver's files are kept as the solver loads them, on the first visit already.
  const answer = await solveFirstLevel(page);
  assert.match(answer, /^0 \d+$/);
  assert.deepEqual((await keptFiles(page)).filter((f) => solverFiles.includes(f)), solverFiles);

  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.voltrim && window.voltrim.frames > 0, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  assert.equal(await solveFirstLevel(page), answer, 'the solver offline');
  await context.close();
});

test('the manifest names the game and its icon and opens it standalone', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.name, 'Voltrim');
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, env.server.url).href, env.server.url);
  assert.ok(manifest.icons.length > 0);
  for (const icon of manifest.icons) {
    const status = await page.evaluate(async (src) => (await fetch(src)).status, icon.src);
    assert.equal(status, 200, icon.src);
  }
  await context.close();
});

// A free port of 127.0.0.1.
const freePort = () => new Promise((resolve) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// The site's text files marked with a version, all dated `days` ago, as a copy deployed with its
// file times kept.
const textFiles = ['index.html', 'style.css', 'store.js', 'app.js', 'sw.js', 'voltrim-web.js'];
function deploy(dir, version, days) {
  for (const f of textFiles) {
    const text = readFileSync(path.join(site, f), 'utf8');
    writeFileSync(path.join(dir, f), f.endsWith('.html') ? text.replace('</body>', `<!-- deployed-${version} -->\n</body>`)
      : `${text}\n/* deployed-${version} */\n`);
  }
  const when = new Date(Date.now() - days * 86400000);
  for (const f of readdirSync(dir)) utimesSync(path.join(dir, f), when, when);
}

// What the page has of each text file but the worker's own, asked as the page asks (through its
// worker).
const pageFiles = textFiles.filter((f) => f !== 'sw.js');
const versions = (page) => page.evaluate(async (names) => Promise.all(names.map(async (f) => {
  const body = await (await fetch(f)).text();
  return (/deployed-(\d+)/.exec(body) || [])[1];
})), pageFiles);

test('under a plain static server with old file times an update gives every file of it, online and offline', { timeout: 90000 }, async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'voltrim-static-'));
  cpSync(site, dir, { recursive: true });
  deploy(dir, 1, 30);
  const port = await freePort();
  const python = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '--directory', dir], { stdio: 'ignore' });
  try {
    const url = `http://127.0.0.1:${port}/`;
    const context = await env.browser.newContext();
    let page;
    for (let tries = 0; !page; tries++) {
      try { page = await openGame(context, url); } catch (e) { if (tries > 20) throw e; await sleep(200); }
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await versions(page), pageFiles.map(() => '1'));

    deploy(dir, 2, 29);
    await page.reload();
    await page.waitForFunction(() => window.voltrim && window.voltrim.frames > 0, null, { timeout: 20000 });
    assert.match(await page.content(), /deployed-2/);
    assert.deepEqual(await versions(page), pageFiles.map(() => '2'));

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.voltrim && window.voltrim.frames > 0, null, { timeout: 20000 });
    assert.match(await page.content(), /deployed-2/);
    assert.deepEqual(await versions(page), pageFiles.map(() => '2'));
    await context.close();
  } finally {
    python.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});
