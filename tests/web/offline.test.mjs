// The page as an app: once loaded it starts again with the network cut, and its manifest makes
// it installable.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, openGame } from './page.mjs';

const env = useBrowser();

test('a reload with the network cut still starts the game', async () => {
  const context = await env.browser.newContext();
  const page = await openGame(context, env.server.url);
  // The worker keeps every file of the site when it is installed.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await (await caches.open('voltrim-v1')).keys()).length >= 9);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.voltrim && window.voltrim.frames > 0, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => navigator.onLine), false);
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
