// The page server: types, compression as the request accepts it, and nothing outside its folder.
// Run: node --test tests/web/serve.test.mjs
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { pickEncoding, serve } from '../../tools/web/serve.mjs';

const SERVE = fileURLToPath(new URL('../../tools/web/serve.mjs', import.meta.url));

// A page folder beside a secret the server must never hand out.
const top = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
const root = path.join(top, 'page');
const script = 'var x = 1;\n'.repeat(200);
fs.mkdirSync(path.join(root, 'sub'), { recursive: true });
fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>page</title>'.repeat(20));
fs.writeFileSync(path.join(root, 'ringside.js'), script);
fs.writeFileSync(path.join(root, 'ringside.wasm'), Buffer.alloc(4096, 7));
fs.writeFileSync(path.join(root, 'ringside.data'), Buffer.alloc(4096, 9));
fs.writeFileSync(path.join(root, 'tiny.js'), '1');
fs.writeFileSync(path.join(root, 'sub', 'index.html'), 'sub index');
fs.writeFileSync(path.join(top, 'secret.txt'), 'SECRET');
fs.symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));

let server;
let port;
before(async () => {
  ({ server } = await serve(root, 0));
  port = server.address().port;
});
after(() => {
  server.close();
  fs.rmSync(top, { recursive: true, force: true });
});

// One raw HTTP/1.1 exchange, so the request path reaches the server exactly as written (a URL
// object would fold the dots away first).
function raw(requestPath, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', reject);
    socket.on('end', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      const head = all.subarray(0, split).toString('latin1').split('\r\n');
      const status = Number(head[0].split(' ')[1]);
      const h = {};
      for (const line of head.slice(1)) {
        const i = line.indexOf(':');
        h[line.slice(0, i).toLowerCase()] = line.slice(i + 1).trim();
      }
      resolve({ status, headers: h, body: all.subarray(split + 4) });
    });
    const lines = [`${method} ${requestPath} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close'];
    for (const [k, v] of Object.entries(headers)) lines.push(`${k}: ${v}`);
    socket.write(lines.join('\r\n') + '\r\n\r\n');
  });
}

describe('types', () => {
  for (const [file, type] of [
    ['/ringside.wasm', 'application/wasm'],
    ['/ringside.data', 'application/octet-stream'],
    ['/ringside.js', 'text/javascript; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/', 'text/html; charset=utf-8'],
  ]) {
    test(file, async () => {
      const r = await raw(file);
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-type'], type);
    });
  }

  test('a folder answers its index.html; a missing file, 404; a POST, 405', async () => {
    assert.equal((await raw('/sub/')).body.toString(), 'sub index');
    assert.equal((await raw('/sub')).body.toString(), 'sub index');
    assert.equal((await raw('/nothing.js')).status, 404);
    assert.equal((await raw('/index.html', { method: 'POST' })).status, 405);
  });

  test('a query string does not change the file', async () => {
    const r = await raw('/index.html?autoplay=1&fast=4&seed=11');
    assert.equal(r.status, 200);
    assert.match(r.body.toString(), /<title>page<\/title>/);
  });
});

describe('compression', () => {
  test('Accept-Encoding decides the coding', () => {
    for (const [header, coding] of [
      [undefined, 'identity'],
      ['', 'identity'],
      ['gzip', 'gzip'],
      ['br', 'br'],
      ['gzip, deflate, br, zstd', 'br'],
      ['br;q=0, gzip', 'gzip'],
      ['br;q=0.5, gzip;q=0.8', 'gzip'],
      ['GZIP;Q=1', 'gzip'],
      ['*', 'br'],
      ['*;q=0', 'identity'],
      ['gzip;q=0, *', 'br'],
      ['br;q=0, gzip;q=0', 'identity'],
      ['deflate', 'identity'],
    ]) {
      assert.equal(pickEncoding(header), coding, `Accept-Encoding: ${header}`);
    }
  });

  for (const [accept, coding, inflate] of [
    ['br', 'br', zlib.brotliDecompressSync],
    ['gzip', 'gzip', zlib.gunzipSync],
    ['identity', undefined, (b) => b],
  ]) {
    test(`${accept} answer has the file's bytes`, async () => {
      for (const file of ['ringside.js', 'ringside.wasm', 'ringside.data']) {
        const r = await raw(`/${file}`, { headers: { 'Accept-Encoding': accept } });
        assert.equal(r.status, 200);
        assert.equal(r.headers['content-encoding'], coding, file);
        assert.equal(r.headers.vary, 'Accept-Encoding');
        assert.equal(Number(r.headers['content-length']), r.body.length);
        assert.deepEqual(inflate(r.body), fs.readFileSync(path.join(root, file)), file);
        if (coding) assert.ok(r.body.length < fs.statSync(path.join(root, file)).size);
      }
    });
  }

  test('a tiny file goes out as it is', async () => {
    const r = await raw('/tiny.js', { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(r.headers['content-encoding'], undefined);
    assert.equal(r.body.toString(), '1');
  });

  test('a rebuilt file is compressed anew, not taken from the kept copy', async () => {
    const file = path.join(root, 'rebuilt.js');
    fs.writeFileSync(file, 'old();\n'.repeat(100));
    const first = await raw('/rebuilt.js', { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(zlib.brotliDecompressSync(first.body).toString(), 'old();\n'.repeat(100));
    fs.writeFileSync(file, 'renewed();\n'.repeat(100));
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(file, later, later);
    const second = await raw('/rebuilt.js', { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(zlib.brotliDecompressSync(second.body).toString(), 'renewed();\n'.repeat(100));
  });

  test('HEAD answers the headers of the GET without a body', async () => {
    const r = await raw('/ringside.js', { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-encoding'], 'gzip');
    assert.ok(Number(r.headers['content-length']) > 0);
    assert.equal(r.body.length, 0);
  });
});

describe('nothing outside the folder', () => {
  for (const p of [
    '/../secret.txt',
    '/sub/../../secret.txt',
    '/%2e%2e/secret.txt',
    '/%2E%2E%2fsecret.txt',
    '/sub/%2e%2e%2f%2e%2e%2fsecret.txt',
    '/..%5csecret.txt',
    '/index.html%00.js',
    '/%E0%A4%A',
    '/link.txt',
  ]) {
    test(p, async () => {
      const r = await raw(p);
      assert.ok(r.status === 403 || r.status === 400, `status ${r.status}`);
      assert.ok(!r.body.toString().includes('SECRET'));
    });
  }

  test('dots that stay inside are a file name, not a step up', async () => {
    fs.writeFileSync(path.join(root, '..notes.txt'), 'inside');
    assert.equal((await raw('/..notes.txt')).body.toString(), 'inside');
  });
});

test('the command prints one line with its loopback address and serves there', async () => {
  const child = spawn(process.execPath, [SERVE, root, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (c) => {
        out += c;
        if (out.includes('\n')) resolve(out);
      });
      child.on('exit', (code) => reject(new Error(`exited ${code} before printing`)));
    });
    const m = /^Serving (.+) at (http:\/\/127\.0\.0\.1:(\d+)\/)\n$/.exec(line);
    assert.ok(m, JSON.stringify(line));
    assert.equal(m[1], root);
    assert.notEqual(Number(m[3]), 0);
    const res = await fetch(m[2] + 'ringside.wasm');
    assert.equal(res.headers.get('content-type'), 'application/wasm');
  } finally {
    child.kill('SIGTERM');
  }
});

test('the command refuses a missing folder and a bad port', async () => {
  for (const args of [[path.join(top, 'none')], [root, 'abc'], [root, '70000'], []]) {
    const code = await new Promise((resolve) => {
      spawn(process.execPath, [SERVE, ...args], { stdio: 'ignore' }).on('exit', resolve);
    });
    assert.equal(code, 2, args.join(' '));
  }
});
