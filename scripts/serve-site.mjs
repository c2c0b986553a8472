// A static server for the built page on 127.0.0.1: node scripts/serve-site.mjs SITE_DIR [PORT]
// prints the URL and serves until stopped. The page's tests use serve() with a folder of
// their own mounted beside the site.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
};

// Serves `site` at / and each folder of `mounts` ({'/e2e/': DIR}) at its prefix; a path that
// leaves its folder is not found. Compressed with gzip for a browser that takes it, as a web
// server in front of the site would. Resolves to { url, server, stop() }.
export async function serve(site, { port = 0, mounts = {} } = {}) {
  const server = createServer(async (req, res) => {
    const { pathname } = new URL(req.url, 'http://127.0.0.1');
    let base = site, rel = pathname.slice(1);
    for (const [prefix, dir] of Object.entries(mounts)) {
      if (pathname.startsWith(prefix)) [base, rel] = [dir, pathname.slice(prefix.length)];
    }
    const file = path.resolve(base, decodeURIComponent(rel) || 'index.html');
    try {
      if (!file.startsWith(path.resolve(base) + path.sep) || !(await stat(file)).isFile()) throw new Error();
      let body = await readFile(file);
      const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-cache' };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = gzipSync(body, { level: 9 });
        headers['content-encoding'] = 'gzip';
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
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
