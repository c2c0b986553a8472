// The levels the page's solver is asked about, by its test and by the benchmark, and the two ways
// of asking: the native `voltrim-level solve` of the same build, and the page's worker.
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import os from 'node:os';
import { inflateSync } from 'node:zlib';
import { root } from './page.mjs';

export const native = process.env.VOLTRIM_NATIVE || path.join(root, 'build/voltrim');
export const levelTool = path.join(path.dirname(native), 'voltrim-level');

// A case: the level's name and the files of its folder, { NAME: bytes }. The shipped levels come
// from the page's own data folder (`inPage`), as the game in the page reads them.
export function cases() {
  const shipped = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => ({
    name: `level${n}`, level: `level${n}.lvd`, inPage: [`/data/level${n}.lvd`],
    files: { [`level${n}.lvd`]: readFileSync(path.join(root, `data/level${n}.lvd`)) },
  }));
  const dir = path.join(root, 'tests/tools/levels');
  const own = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const folder = entry.isDirectory() ? path.join(dir, entry.name) : dir;
    const names = entry.isDirectory() ? readdirSync(folder).filter((f) => /\.(lvx|lvd)$/.test(f)) : [entry.name];
    if (!entry.isDirectory() && !entry.name.endsWith('.lvx')) continue;
    const level = entry.isDirectory() ? `${entry.name}.lvx` : entry.name;
    own.push({
      name: level.replace(/\.lvx$/, ''), level,
      files: Object.fromEntries(names.map((f) => [f, readFileSync(path.join(folder, f))])),
    });
  }
  return [...shipped, ...own.sort((a, b) => a.name.localeCompare(b.name))];
}

// The answer without its time, which differs from run to run: "..., in 0.34 s, 10 MB".
export const timeless = (text) => text.replace(/ in [0-9.]+ s/, '');

// The native command in a scratch folder holding the case's files, one search in one process as
// the page's worker has it (--jobs 1, unless `options` say otherwise): its exit status, its answer
// line (or what it said on stderr), the way as --out --run writes it, and the wall time of the run.
export function nativeSolve(c, options = []) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'voltrim-solve-'));
  try {
    for (const [name, bytes] of Object.entries(c.files)) writeFileSync(path.join(dir, name), bytes);
    const started = process.hrtime.bigint();
    const run = spawnSync(levelTool, ['solve', c.level, '--jobs', '1', '--out', 'way.txt', '--run', '--explain', 'explain.png', ...options],
      { cwd: dir, encoding: 'latin1', timeout: 300000 });
    const wall = Number(process.hrtime.bigint() - started) / 1e9;
    const out = path.join(dir, 'way.txt');
    const png = path.join(dir, 'explain.png');
    return {
      status: run.status,
      text: (run.stdout || run.stderr).trim(),
      run: existsSync(out) ? readFileSync(out, 'latin1') : '',
      png: existsSync(png) ? readFileSync(png) : null,
      wall,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page's worker, asked through window.voltrimSolver.solve: its answer, the picture's pixels
// as an array, and the time from the question to the answer.
export async function pageSolve(page, c, options = []) {
  const files = Object.fromEntries(Object.entries(c.files).map(([n, b]) => [n, [...b]]));
  return page.evaluate(async ({ level, files, inPage, options }) => {
    const given = {};
    if (inPage) for (const file of inPage) given[file.split('/').pop()] = FS.readFile(file);
    else for (const [name, bytes] of Object.entries(files)) given[name] = Uint8Array.from(bytes);
    const started = performance.now();
    const a = await window.voltrimSolver.solve(level, given, { options });
    return {
      ...a, keys: a.keys && [...a.keys], wall: (performance.now() - started) / 1000,
      picture: a.picture && { width: a.picture.width, height: a.picture.height, rgba: [...a.picture.rgba] },
    };
  }, { level: c.level, files, inPage: c.inPage, options });
}

// The RGB pixels of a PNG as write_png makes it (8-bit RGB, not interlaced), to hold beside the
// page's picture.
export function pngPixels(bytes) {
  let at = 8;
  const idat = [];
  let width = 0;
  let height = 0;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error('not an 8-bit RGB PNG');
    }
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  return { width, height, rgb: unfilter(inflateSync(Buffer.concat(idat)), width, height) };
}

function unfilter(raw, width, height) {
  const stride = width * 3;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? out[y * stride + x - 3] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return out;
}
