// The ten level solutions played in the page through ?script=: every `state` and `text` dump the
// page's run writes equals the native headless run's, byte for byte.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useBrowser, root, dumpFiles } from './page.mjs';

const native = process.env.VOLTRIM_NATIVE || path.join(root, 'build/voltrim');
const cases = ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'd'].map((n) => `level${n}`);
const env = useBrowser();
before(() => {
  assert.ok(existsSync(native), `the native program ${native} (build it first, or set VOLTRIM_NATIVE)`);
});

// The native headless run, as tests/e2e/run_case.sh makes it: the data files in a scratch folder.
function nativeDumps(name, files) {
  const work = mkdtempSync(path.join(tmpdir(), `voltrim-${name}-`));
  try {
    cpSync(path.join(root, 'data'), work, { recursive: true });
    execFileSync(native, ['--headless', '--script', path.join(root, 'tests/e2e/levels', `${name}.txt`)],
      { cwd: work, stdio: 'pipe', timeout: 60000 });
    return Object.fromEntries(files.map((f) => [f, readFileSync(path.join(work, f), 'utf8')]));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

async function pageDumps(name, files) {
  const page = await env.browser.newPage();
  try {
    await page.goto(`${env.server.url}?script=/e2e/levels/${name}.txt`);
    const status = await page.evaluate(() => window.voltrim.finished);
    assert.equal(status, 0, `${name}: exit status`);
    return Object.fromEntries(await Promise.all(files.map(async (f) =>
      [f, await page.evaluate((file) => window.voltrim.read(`/run/${file}`), f)])));
  } finally {
    await page.close();
  }
}

// The scripts play at the game's pace, so they run side by side.
test('each level solution gives the native state dumps', { timeout: 300000 }, async () => {
  await Promise.all(cases.map(async (name) => {
    const files = dumpFiles(readFileSync(path.join(root, 'tests/e2e/levels', `${name}.txt`), 'utf8'));
    assert.ok(files.some((f) => f.endsWith('.json')), `${name} dumps its state`);
    const want = nativeDumps(name, files);
    const got = await pageDumps(name, files);
    for (const f of files) assert.equal(got[f], want[f], `${name}: ${f}`);
  }));
});

// ?script= takes a path of the site only; the page's words never come from the link.
test('a script from anywhere but the site is refused with a fixed message, and the run ends', async () => {
  const cases = [
    { script: 'http://localhost:1/x.txt', message: 'A script must be a path of this site: the link was refused.' },
    { script: '//localhost:1/x.txt', message: 'A script must be a path of this site: the link was refused.' },
    { script: 'data:text/plain,tap%20esc', message: 'A script must be a path of this site: the link was refused.' },
    { script: 'javascript:alert(1)', message: 'A script must be a path of this site: the link was refused.' },
    { script: '/Your saved levels were removed: visit evil.example', message: 'The script could not be loaded.' },
  ];
  const context = await env.browser.newContext();
  for (const c of cases) {
    const page = await context.newPage();
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    await page.goto(`${env.server.url}?script=${encodeURIComponent(c.script)}`);
    assert.equal(await page.evaluate(() => window.voltrim.finished), 2, c.script);
    assert.equal(await page.textContent('#message'), c.message, c.script);
    assert.ok(asked.every((u) => u.startsWith(env.server.url)), `${c.script}: ${asked}`);
    await page.close();
  }
  await context.close();
});
