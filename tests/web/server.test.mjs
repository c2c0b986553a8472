// The site's server (scripts/serve-site.mjs): a bad request is answered and the server goes on; a
// link out of the site serves nothing; compression only for a client that takes it; the headers
// a cache and a browser need.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { mkdtempSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from '../../scripts/serve-site.mjs';

let site, outside, server;
before(async () => {
  site = mkdtempSync(path.join(tmpdir(), 'voltrim-site-'));
  outside = mkdtempSync(path.join(tmpdir(), 'voltrim-outside-'));
  writeFileSync(path.join(site, 'index.html'), '<!doctype html><p>the page</p>'.repeat(20));
  writeFileSync(path.join(outside, 'secret.txt'), 'not for the web');
  symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'secret.txt'));
  symlinkSync(outside, path.join(site, 'out'));
  server = await serve(site);
});
after(async () => {
  await server.stop();
  rmSync(site, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

// One request as the bytes say it, and the answer's status and headers.
function ask(lines) {
  return new Promise((resolve, reject) => {
    const { port } = server.server.address();
    const socket = connect(port, '127.0.0.1', () => socket.write(lines.join('\r\n') + '\r\n\r\n'));
    let data = '';
    socket.on('data', (chunk) => { data += chunk.toString('latin1'); });
    socket.on('end', () => {
      const [head] = data.split('\r\n\r\n');
      const [status, ...fields] = head.split('\r\n');
      resolve({ status: Number(status.split(' ')[1]),
        headers: Object.fromEntries(fields.map((f) => [f.slice(0, f.indexOf(':')).toLowerCase(), f.slice(f.indexOf(':') + 1).trim()])) });
    });
    socket.on('error', reject);
  });
}
const get = (target, ...fields) => ask([`GET ${target} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close', ...fields]);

test('bad requests are answered and the server goes on', async () => {
  const cases = [
    { request: 'GET /%', status: 400 },
    { request: 'GET /%E0%A4%A', status: 400 },
    { request: 'GET http://[zz', status: 400 },
    { request: 'GET /index.html%00', status: 404 },
    { request: 'GET /../../etc/passwd', status: 404 },
    { request: 'GET /secret.txt', status: 404 },
    { request: 'GET /out/secret.txt', status: 404 },
    { request: 'POST /', status: 405 },
    { request: 'PUT /index.html', status: 405 },
    { request: 'DELETE /index.html', status: 405 },
  ];
  for (const c of cases) {
    const [method, target] = c.request.split(' ');
    const answer = await ask([`${method} ${target} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close', 'Content-Length: 0']);
    assert.equal(answer.status, c.status, c.request);
    if (c.status === 405) assert.equal(answer.headers.allow, 'GET, HEAD');
    assert.equal((await get('/')).status, 200, `after ${c.request}`);
  }
});

test('gzip only when taken, with Vary, a validator, nosniff and the page\'s policy', async () => {
  const cases = [
    { accept: 'gzip', gzip: true },
    { accept: 'br, gzip;q=0.5', gzip: true },
    { accept: '*', gzip: true },
    { accept: 'gzip;q=0', gzip: false },
    { accept: 'gzip;q=0, *;q=1', gzip: false },
    { accept: 'identity', gzip: false },
  ];
  for (const c of cases) {
    const { status, headers } = await get('/', `Accept-Encoding: ${c.accept}`);
    assert.equal(status, 200, c.accept);
    assert.equal(headers['content-encoding'] === 'gzip', c.gzip, c.accept);
    assert.equal(headers.vary, 'Accept-Encoding');
    assert.equal(headers['x-content-type-options'], 'nosniff');
    assert.match(headers['content-security-policy'], /default-src 'self'; script-src 'self' 'wasm-unsafe-eval'/);
    assert.ok(headers['last-modified']);
    const again = await get('/', `Accept-Encoding: ${c.accept}`, `If-None-Match: ${headers.etag}`);
    assert.equal(again.status, 304, c.accept);
  }
  const head = await ask(['HEAD / HTTP/1.1', 'Host: 127.0.0.1', 'Connection: close']);
  assert.equal(head.status, 200);
});
