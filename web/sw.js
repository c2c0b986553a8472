// Keeps the page playable offline: every file of the page is kept when the worker is installed,
// the solver's files when they are first fetched (most people never ask the solver, and the
// first visit stays as small as the game), and a request the network cannot answer is answered
// from what was kept.
//
// The site's files are always asked of the server itself, past the browser's HTTP cache (which a
// plain static server lets keep a file for days), so the files of one visit are of one version;
// the copy kept is used when the network fails, answers with a server error, or answers with
// something else than the file (a captive portal's page, reached by a redirect). Only the site's
// own files are kept.
const cacheName = 'voltrim-v1';
const files = ['./', 'index.html', 'style.css', 'touch.css', 'store.js', 'app.js', 'runs.js', 'solver.js',
               'touch.js', 'level-list.js', 'manifest.webmanifest', 'icon.svg',
               'voltrim-web.js', 'voltrim-web.wasm', 'voltrim-web.data'];
const keptWhenUsed = ['solver-worker.js', 'voltrim-solver.js', 'voltrim-solver.wasm'];
const siteFiles = new Set([...files, ...keptWhenUsed].map((f) => new URL(f, self.location).href));

const fromServer = (request) => fetch(request, { cache: 'no-cache' });
const isTheFile = (response) => response.ok && !response.redirected && response.type === 'basic';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    const responses = await Promise.all(files.map((f) => fromServer(new Request(f))));
    if (!responses.every(isTheFile)) throw new Error('the site did not answer with its files');
    await Promise.all(responses.map((response, i) => cache.put(files[i], response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (request.method !== 'GET' || !siteFiles.has(url.href)) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    let response = null;
    try {
      response = await fromServer(request);
    } catch (e) { /* offline: the copy kept */ }
    if (response && isTheFile(response)) {
      // A storage too full to keep the copy still lets the page have the file.
      if (!new URL(request.url).search) cache.put(url.href, response.clone()).catch(() => {});
      return response;
    }
    const kept = await cache.match(url.href);
    return kept || response || Response.error();
  })());
});
