// What the browser test and the page benchmarks share: the installed Chromium with WebGL 2 on
// software GL, and a wait on the page's window.ringside.status().
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The npm packages live outside the git tree (scripts/web-node-deps puts them there).
export function requireDeps(depsDir = process.env.RINGSIDE_WEB_NODE ?? path.join(ROOT, 'build/web-node')) {
  const req = createRequire(path.join(path.resolve(depsDir), 'package.json'));
  return { chromium: req('playwright-core').chromium, PNG: req('pngjs').PNG };
}

export function chromiumPath() {
  return process.env.RINGSIDE_CHROMIUM || '/usr/bin/chromium';
}

// angle: "swiftshader" (SwiftShader, as a machine without a GPU gives every page) or "gl-egl"
// (ANGLE on the system's EGL and GL ES, Mesa's llvmpipe here; plain "gl" falls back to SwiftShader
// in headless mode).
export function chromiumArgs({ angle = 'swiftshader' } = {}) {
  const args = ['--headless=new', `--use-angle=${angle}`, '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export async function launchChromium(chromium, options = {}) {
  const executablePath = chromiumPath();
  if (!fs.existsSync(executablePath)) {
    throw new Error(`no Chromium at ${executablePath} (scripts/bootstrap installs it; RINGSIDE_CHROMIUM names another)`);
  }
  return chromium.launch({
    executablePath,
    headless: true,
    args: chromiumArgs(options),
    chromiumSandbox: false,
  });
}

export function pageUrl() {
  const url = process.env.RINGSIDE_PAGE_URL;
  if (!url) throw new Error('RINGSIDE_PAGE_URL is not set (run under tools/web/with-server)');
  return url;
}

export async function status(page) {
  return page.evaluate(() => (window.ringside && typeof window.ringside.status === 'function'
    ? window.ringside.status() : null));
}

// Polls the page's status until accept(status) holds; throws with the last status seen when
// timeoutMs passes, or at once when the page reports "error" (or "no-webgl2" unless accepted).
export async function waitForStatus(page, what, accept, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    try {
      last = await status(page);
    } catch (err) {
      // A navigation under way destroys the context the evaluation ran in; try again.
      if (!/context was destroyed|navigat/i.test(err.message)) throw err;
    }
    if (last && accept(last)) return last;
    if (last && (last.state === 'error' || last.state === 'no-webgl2')) {
      throw new StatusError(`page went to state "${last.state}" while waiting for ${what}`, last);
    }
    if (Date.now() >= deadline) {
      throw new StatusError(`timed out after ${Math.round(timeoutMs / 1000)} s waiting for ${what}`, last);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
}

export class StatusError extends Error {
  constructor(message, lastStatus) {
    super(message);
    this.lastStatus = lastStatus;
  }
}

export const isMatchScreen = (s) => s.state === 'running' && s.scene === 'Main' && s.gameStatus === 1;
