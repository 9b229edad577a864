// Page benchmarks of the browser build, printed as one table:
//  - what goes over the wire: each file of the page gzip -9 and brotli (quality 11), and the total
//    (goal: at most 8 MB);
//  - navigation to the first drawn match frame (firstMatchMs) in headless Chromium, median of
//    fresh contexts (goal: at most 3 s);
//  - a fight's frame in the page (drawMs, workMs, frameMs with autoplay after the match screen is up),
//    median of samples over a few seconds, on SwiftShader (what a machine without a GPU gives
//    every page) and on ANGLE over Mesa's llvmpipe;
//  - the desktop build on llvmpipe for comparison: render_bench's whole draw of a fight, and the
//    window's frame under Xvfb.
// The desktop build cannot be put on the page's SwiftShader: Debian's Chromium links ANGLE into
// its own binary (the libEGL.so and libGLESv2.so beside it are empty stubs, so SDL cannot load
// them), and Mesa's zink on Chromium's SwiftShader Vulkan offers less than GL ES 3.0. llvmpipe is
// the software GL both can share: the page through --use-angle=gl-egl.
//   RINGSIDE_PAGE_URL=... node bench/web/page_bench.mjs PAGE_DIR [DESKTOP_BUILD_DIR]
// Env: RINGSIDE_BENCH_RUNS (fresh contexts for the first match, 5), RINGSIDE_BENCH_SECONDS
// (seconds of fight sampled, 8).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  isMatchScreen, launchChromium, pageUrl, requireDeps, waitForStatus,
} from '../../tools/web/browser.mjs';

const [pageDir, desktopDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: page_bench.mjs PAGE_DIR [DESKTOP_BUILD_DIR]   (with RINGSIDE_PAGE_URL set)');
  process.exit(2);
}
const RUNS = Number(process.env.RINGSIDE_BENCH_RUNS || 5);
const SECONDS = Number(process.env.RINGSIDE_BENCH_SECONDS || 8);
const MB = 1000 * 1000;
const SIZE_GOAL = 8 * MB;
const FIRST_MATCH_GOAL_MS = 3000;

const rows = [];
const row = (measure, value, goal = '', note = '') => rows.push({ measure, value, goal, note });
const verdict = (ok) => (ok ? 'met' : 'MISSED');
const median = (xs) => {
  const s = xs.filter((x) => typeof x === 'number' && Number.isFinite(x)).sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(x < 10 ? 2 : 0)} ms` : 'n/a');
const mb = (bytes) => (bytes < 0.1 * MB ? `${(bytes / 1000).toFixed(1)} kB` : `${(bytes / MB).toFixed(2)} MB`);

function sizes() {
  let gz = 0;
  let br = 0;
  let raw = 0;
  const files = fs.readdirSync(pageDir).filter((f) => fs.statSync(path.join(pageDir, f)).isFile()).sort();
  for (const f of files) {
    const data = fs.readFileSync(path.join(pageDir, f));
    const g = zlib.gzipSync(data, { level: 9 }).length;
    const b = zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }).length;
    raw += data.length;
    gz += g;
    br += b;
    row(`size ${f}`, `${mb(data.length)} raw`, '', `gzip -9 ${mb(g)}, brotli ${mb(b)}`);
  }
  row('size total, gzip -9', mb(gz), '<= 8 MB', `${verdict(gz <= SIZE_GOAL)}; raw ${mb(raw)}`);
  row('size total, brotli', mb(br), '<= 8 MB', verdict(br <= SIZE_GOAL));
}

async function renderer(page) {
  return page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return 'no WebGL 2';
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });
}

async function firstMatch(browser) {
  // One load first, not counted, so the server has compressed the files (a real one keeps them
  // compressed beforehand).
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${pageUrl()}?seed=11`);
    await waitForStatus(page, 'the first match frame', isMatchScreen, 120000);
    await context.close();
  }
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    const page = await context.newPage();
    await page.goto(`${pageUrl()}?seed=11`);
    const s = await waitForStatus(page, 'the first match frame',
      (x) => isMatchScreen(x) && typeof x.firstMatchMs === 'number', 120000);
    times.push(s.firstMatchMs);
    await context.close();
  }
  const m = median(times);
  row(`first match frame, median of ${RUNS} fresh contexts`, ms(m), '<= 3000 ms',
    `${verdict(m <= FIRST_MATCH_GOAL_MS)}; runs ${times.map((t) => t.toFixed(0)).join(', ')}`);
}

async function fight(browser, label) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  const gpu = await renderer(page);
  await page.goto(`${pageUrl()}?autoplay=1&seed=11`);
  await waitForStatus(page, 'the match screen', isMatchScreen, 120000);
  const draw = [];
  const work = [];
  const frame = [];
  let fighting = 0;
  const end = Date.now() + SECONDS * 1000;
  while (Date.now() < end) {
    await new Promise((r) => setTimeout(r, 500));
    const s = await page.evaluate(() => window.ringside.status());
    if (s.scene !== 'Main') continue;
    if (s.gameStatus === 2) fighting++;
    draw.push(s.drawMs);
    work.push(s.workMs);
    frame.push(s.frameMs);
  }
  await context.close();
  row(`page ${label}: WebGL renderer`, '', '', gpu);
  row(`page ${label}: draw (drawMs)`, ms(median(draw)), '',
    `the host's draw calls; median of ${draw.length} samples of the last 60 frames' mean, ${fighting} mid-attack`);
  row(`page ${label}: frame's work (workMs)`, ms(median(work)), '', 'the game step and the draw calls, in WebAssembly');
  row(`page ${label}: frame interval (frameMs)`, ms(median(frame)), '', 'headless Chromium paces frames at most 60 a second');
}

// The desktop window's frame: the same run for two frame counts, the difference per frame, so
// the start-up (content load) drops out. The window waits on the match screen (no autoplay in a
// window), so this is the idle match screen, not a fight.
function desktopWindow(exe) {
  if (!fs.existsSync('/usr/bin/xvfb-run')) return row('desktop window (Xvfb, llvmpipe)', 'n/a', '', 'no xvfb-run');
  const timeRun = (frames) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'ringside-bench-'));
    const t0 = process.hrtime.bigint();
    const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 540x960x24', exe, '--window', '540x960',
      '--frames', String(frames), '--seed', '11', '--data-dir', data], { stdio: 'ignore', timeout: 600000 });
    const t = Number(process.hrtime.bigint() - t0) / 1e6;
    fs.rmSync(data, { recursive: true, force: true });
    return r.status === 0 ? t : NaN;
  };
  const short = [];
  const long = [];
  for (let i = 0; i < 3; i++) {
    short.push(timeRun(120));
    long.push(timeRun(720));
  }
  const perFrame = (median(long) - median(short)) / 600;
  row('desktop window: frame (Xvfb, llvmpipe)', ms(perFrame), '',
    'match screen waiting for a tap; (720 - 120 frames) / 600, median of 3 runs each');
}

function desktopRenderBench(exe) {
  const r = spawnSync(exe, ['--benchmark_filter=BM_SceneWholeDraw', '--benchmark_format=json'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, encoding: 'utf8', timeout: 600000,
  });
  let median_ms = NaN;
  try {
    const b = JSON.parse(r.stdout).benchmarks.find((x) => x.name.startsWith('BM_SceneWholeDraw'));
    median_ms = b.median_ms;
  } catch {
    // reported as n/a below
  }
  row('desktop render_bench: whole draw of a fight (llvmpipe)', ms(median_ms), '',
    'median; GL work finished inside the timing, unlike the page\'s drawMs');
}

sizes();
const { chromium } = requireDeps();
{
  const browser = await launchChromium(chromium);
  try {
    await firstMatch(browser);
    await fight(browser, 'SwiftShader');
  } finally {
    await browser.close();
  }
}
{
  const browser = await launchChromium(chromium, { angle: 'gl-egl' });
  try {
    await fight(browser, 'llvmpipe (ANGLE on EGL)');
  } catch (err) {
    row('page llvmpipe (ANGLE on EGL)', 'n/a', '', err.message.split('\n')[0]);
  } finally {
    await browser.close();
  }
}
if (desktopDir) {
  const app = path.join(desktopDir, 'app/ringside');
  const bench = path.join(desktopDir, 'bench/render_bench');
  if (fs.existsSync(bench)) desktopRenderBench(bench);
  else row('desktop render_bench', 'n/a', '', `no ${bench}`);
  if (fs.existsSync(app)) desktopWindow(app);
  else row('desktop window', 'n/a', '', `no ${app}`);
}

const w = [Math.max(...rows.map((r) => r.measure.length)), Math.max(...rows.map((r) => r.value.length)), 12];
const line = (a, b, c, d) => `${a.padEnd(w[0])}  ${b.padStart(w[1])}  ${c.padEnd(w[2])}  ${d}`;
console.log(line('measure', 'value', 'goal', 'note'));
console.log('-'.repeat(w[0] + w[1] + w[2] + 40));
for (const r of rows) console.log(line(r.measure, r.value, r.goal, r.note));
