// A static server for the built page on 127.0.0.1: node scripts/serve-site.mjs SITE_DIR [PORT]
// prints the URL and serves until stopped. The page's tests use serve() with a folder of
// their own mounted beside the site.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
};

// What the page needs and no more: its own scripts, styles and pictures, and its program compiled
// from the wasm it fetches.
export const contentSecurityPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
  "style-src 'self'; img-src 'self' blob: data:; object-src 'none'; base-uri 'none'; frame-ancestors 'none'";

// Whether an Accept-Encoding header takes gzip: named, or by '*', with a weight above 0.
export function acceptsGzip(header) {
  let gzip = null, any = null;
  for (const part of (header || '').split(',')) {
    const [coding, ...params] = part.trim().toLowerCase().split(';').map((s) => s.trim());
    const q = params.find((p) => p.startsWith('q='));
    const weight = q ? Number(q.slice(2)) : 1;
    if (coding === 'gzip') gzip = weight;
    else if (coding === '*') any = weight;
  }
  const weight = gzip ?? any ?? 0;
  return Number.isFinite(weight) && weight > 0;
}

// The file a request path names under `base`, or null: a path that leaves its folder, by `..` or
// by a link that points out of it, names nothing.
async function fileUnder(base, rel) {
  const root = await realpath(base);
  const file = path.resolve(root, rel || 'index.html');
  if (!file.startsWith(root + path.sep)) return null;
  try {
    const real = await realpath(file);
    if (!real.startsWith(root + path.sep)) return null;
    const info = await stat(real);
    return info.isFile() ? { file: real, info } : null;
  } catch {
    return null;
  }
}

// Serves `site` at / and each folder of `mounts` ({'/e2e/': DIR}) at its prefix. Compressed with
// gzip for a browser that takes it, as a web server in front of the site would. A request never
// stops the server: a malformed target is a 400, a method other than GET and HEAD a 405.
// Resolves to { url, server, stop() }.
export async function serve(site, { port = 0, mounts = {} } = {}) {
  const server = createServer(async (req, res) => {
    const security = { 'x-content-type-options': 'nosniff', 'content-security-policy': contentSecurityPolicy };
    const answer = (status, headers = {}) => res.writeHead(status, { ...security, ...headers }).end();
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, { allow: 'GET, HEAD' });
      let pathname;
      try {
        pathname = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      } catch {
        return answer(400);
      }
      let base = site, rel = pathname.slice(1);
      for (const [prefix, dir] of Object.entries(mounts)) {
        if (pathname.startsWith(prefix)) [base, rel] = [dir, pathname.slice(prefix.length)];
      }
      const found = rel.includes('\0') ? null : await fileUnder(base, rel);
      if (!found) return answer(404);
      const { file, info } = found;
      const gzip = acceptsGzip(req.headers['accept-encoding']);
      const tag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}${gzip ? '-gz' : ''}"`;
      const headers = {
        ...security,
        'content-type': types[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-cache',
        vary: 'Accept-Encoding',
        etag: tag,
        'last-modified': info.mtime.toUTCString(),
      };
      if (req.headers['if-none-match'] === tag) return answer(304, headers);
      let body = await readFile(file);
      if (gzip) {
        body = gzipSync(body, { level: 9 });
        headers['content-encoding'] = 'gzip';
      }
      headers['content-length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      if (!res.headersSent) answer(500);
      else res.destroy();
    }
  });
  // A request the HTTP parser cannot read is answered, not thrown.
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    server,
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, port] = process.argv.slice(2);
  const { url } = await serve(path.resolve(site), { port: Number(port || 8080) });
  console.log(`Voltrim is served at ${url} (Ctrl+C stops it)`);
}
