#!/usr/bin/env node
// A static server of one folder on 127.0.0.1, for the browser build's page.
//   node tools/web/serve.mjs DIR [PORT]      (PORT 0 or none picks a free port)
// Prints one line with the address once it listens. Files go out compressed with brotli or gzip
// when the request accepts it (the compressed bytes are kept in memory until the file changes),
// and no path outside DIR is served: a path with a ".." segment is refused, and so is one that a
// symbolic link leads out of the folder.
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json',
};

// Already-compressed pictures gain nothing from another pass.
const INCOMPRESSIBLE = new Set(['.png', '.ico']);
// Below this a compressed answer is not worth its header.
const MIN_COMPRESS_BYTES = 256;

// The codings the request accepts, best first, from its Accept-Encoding header (q-values
// honoured; "*" stands for any coding not named). Brotli wins a tie: it is the smaller.
export function pickEncoding(header) {
  if (!header) return 'identity';
  const q = new Map();
  for (const part of String(header).split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let weight = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) weight = Number(m[1]);
    }
    q.set(name, Number.isFinite(weight) ? weight : 0);
  }
  const weightOf = (coding) => (q.has(coding) ? q.get(coding) : q.has('*') ? q.get('*') : 0);
  let best = 'identity';
  let bestWeight = 0;
  for (const coding of ['br', 'gzip']) {
    const w = weightOf(coding);
    if (w > bestWeight) {
      best = coding;
      bestWeight = w;
    }
  }
  return best;
}

// The file a request path names under root, or null when the path is malformed or leaves root.
// Works on the decoded path so that an encoded "%2e%2e" or "%2f" is caught too.
export function resolveRequestPath(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const segments = decoded.split('/');
  if (segments.some((s) => s === '..')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return file;
}

export function createServer(dir) {
  const root = fs.realpathSync(path.resolve(dir));
  const cache = new Map(); // file + coding -> {key, promise of Buffer}

  function compressed(file, stat, coding, raw) {
    const id = `${file}\n${coding}`;
    const key = `${stat.size}:${stat.mtimeMs}`;
    const hit = cache.get(id);
    if (hit && hit.key === key) return hit.promise;
    const promise = new Promise((resolve, reject) => {
      const done = (err, out) => (err ? reject(err) : resolve(out));
      if (coding === 'br') {
        zlib.brotliCompress(raw, {
          params: {
            [zlib.constants.BROTLI_PARAM_QUALITY]: 5,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
          },
        }, done);
      } else {
        zlib.gzip(raw, { level: 6 }, done);
      }
    });
    cache.set(id, { key, promise });
    promise.catch(() => cache.delete(id));
    return promise;
  }

  async function answer(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
      res.end('Method not allowed\n');
      return;
    }
    const urlPath = (req.url || '/').split('?')[0].split('#')[0];
    let file = resolveRequestPath(root, urlPath);
    if (file === null) {
      res.writeHead(403, { 'Content-Type': 'text/plain' });
      res.end('Forbidden\n');
      return;
    }
    let stat;
    try {
      stat = await fsp.stat(file);
      if (stat.isDirectory()) {
        file = path.join(file, 'index.html');
        stat = await fsp.stat(file);
      }
      const real = await fsp.realpath(file);
      if (real !== root && !real.startsWith(root + path.sep)) {
        res.writeHead(403, { 'Content-Type': 'text/plain' });
        res.end('Forbidden\n');
        return;
      }
      if (!stat.isFile()) throw Object.assign(new Error('not a file'), { code: 'ENOENT' });
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('Not found\n');
      return;
    }

    const ext = path.extname(file).toLowerCase();
    const type = MIME_TYPES[ext] || 'application/octet-stream';
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': type,
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    const raw = await fsp.readFile(file);
    let body = raw;
    const coding = INCOMPRESSIBLE.has(ext) || raw.length < MIN_COMPRESS_BYTES
      ? 'identity' : pickEncoding(req.headers['accept-encoding']);
    if (coding !== 'identity') {
      body = await compressed(file, stat, coding, raw);
      headers['Content-Encoding'] = coding;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  return http.createServer((req, res) => {
    answer(req, res).catch((err) => {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end(`Internal error: ${err.message}\n`);
    });
  });
}

// Starts serving dir on 127.0.0.1:port; resolves to {server, url}.
export function serve(dir, port = 0) {
  const server = createServer(dir);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

async function main(argv) {
  const [dir, portArg = '0'] = argv;
  const port = Number(portArg);
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.mjs DIR [PORT]   (PORT 0 picks a free one)');
    process.exit(2);
  }
  if (!fs.existsSync(dir) || !fs.statSync(dir).isDirectory()) {
    console.error(`serve.mjs: ${dir} is not a folder`);
    process.exit(2);
  }
  let url;
  try {
    ({ url } = await serve(dir, port));
  } catch (err) {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  }
  console.log(`Serving ${dir} at ${url}`);
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => process.exit(0));
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  main(process.argv.slice(2));
}
