// The browser build's page in headless Chromium, in one fresh context (empty IndexedDB): the
// simulated player wins a level, the progress outlives a reload, a real click starts an attack,
// the canvas shows the game, a hidden page pauses and saves, a copy to IndexedDB cut off part-way
// leaves the previous save whole, a browser without WebGL 2 gets a clear message, and a high-DPI
// canvas keeps the phone's shape as the window changes, and a second tab waits for the first.
//   RINGSIDE_PAGE_URL=http://127.0.0.1:PORT/ node tests/web/page-in-browser.mjs OUT_DIR
// (tests/web/run serves the page and sets the address.) Timeouts scale with
// RINGSIDE_WEB_TIMEOUT_SCALE for slow machines.
import fs from 'node:fs';
import path from 'node:path';

import {
  isMatchScreen, launchChromium, pageUrl, requireDeps, status, waitForStatus,
} from '../../tools/web/browser.mjs';
import { judgePicture } from './picture.mjs';

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: page-in-browser.mjs OUT_DIR   (with RINGSIDE_PAGE_URL set)');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const scale = Number(process.env.RINGSIDE_WEB_TIMEOUT_SCALE || 1);
const seconds = (s) => s * 1000 * scale;
const base = pageUrl();
const { chromium, PNG } = requireDeps();

const consoleErrors = [];
function watch(page, label) {
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    const where = msg.location()?.url;
    consoleErrors.push(`[${label}] console: ${msg.text()}${where ? ` (${where})` : ''}`);
  });
  page.on('pageerror', (err) => consoleErrors.push(`[${label}] uncaught: ${err.message}`));
}

// The data folder's files as the page sees them (name -> text).
const dataFiles = (p) => p.evaluate(() => {
  const files = {};
  for (const name of FS.readdir('/data')) {
    if (FS.isFile(FS.stat(`/data/${name}`).mode)) files[name] = FS.readFile(`/data/${name}`, { encoding: 'utf8' });
  }
  return files;
});

class StepFailure extends Error {}
let currentPage = null;

async function step(name, body) {
  try {
    const note = await body();
    console.log(`ok   ${name}${note ? ` (${note})` : ''}`);
  } catch (err) {
    let last = err.lastStatus;
    if (last === undefined && currentPage) last = await status(currentPage).catch(() => null);
    console.log(`FAIL ${name}: ${err.message}; status: ${JSON.stringify(last ?? null)}`);
    throw new StepFailure();
  }
}

function check(condition, message, lastStatus) {
  if (!condition) throw Object.assign(new Error(message), { lastStatus });
}

const browser = await launchChromium(chromium);
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  currentPage = page;
  watch(page, 'page');
  let atStart;
  let beforeReload;

  await step('a. autoplay page reaches the match screen', async () => {
    await page.goto(`${base}?autoplay=1&fast=8&seed=11`);
    await waitForStatus(page, 'state "running"', (s) => s.state === 'running', seconds(60));
    atStart = await waitForStatus(page, 'the match screen (scene Main, gameStatus 1)', isMatchScreen, seconds(120));
    check(Number.isInteger(atStart.level) && Number.isInteger(atStart.coins),
      'level and coins are not whole numbers', atStart);
    check(typeof atStart.firstMatchMs === 'number', 'firstMatchMs is not set on the match screen', atStart);
    return `level ${atStart.level}, coins ${atStart.coins}`;
  });

  await step('b. the simulated player wins a level and the save reaches IndexedDB', async () => {
    const s = await waitForStatus(page, `a level past ${atStart.level} with no flush pending`,
      (x) => x.level > atStart.level && !x.flushPending && x.flushes > 0, seconds(600));
    beforeReload = s;
    return `level ${s.level}, coins ${s.coins}, ${s.flushes} flushes, ${s.frames} frames`;
  });

  await step('c. after a reload without autoplay the stored level and coins are back', async () => {
    // The player may have won again meanwhile: its save must be in IndexedDB before the reload.
    beforeReload = await waitForStatus(page, 'no flush pending before the reload', (x) => !x.flushPending, seconds(60));
    const filesBefore = await dataFiles(page);
    for (const name of ['prefs.json', 'LocalSave.save', 'analytics.jsonl']) {
      check(name in filesBefore, `the data folder has no ${name}: ${Object.keys(filesBefore).join(', ')}`, beforeReload);
    }
    await page.goto(base);
    const s = await waitForStatus(page, 'the match screen after the reload', isMatchScreen, seconds(120));
    check(s.level === beforeReload.level && s.coins === beforeReload.coins,
      `level ${s.level} coins ${s.coins} after the reload, level ${beforeReload.level} coins ${beforeReload.coins} before`, s);
    // The save file and the analytics log came back from IndexedDB too: the save as it was, the
    // log with every line it had (the new start appends to it).
    const filesAfter = await dataFiles(page);
    check(filesAfter['LocalSave.save'] === filesBefore['LocalSave.save'], 'LocalSave.save differs after the reload', s);
    const log = filesAfter['analytics.jsonl'] ?? '';
    check(log.startsWith(filesBefore['analytics.jsonl']),
      `analytics.jsonl lost lines in the reload (${filesBefore['analytics.jsonl'].length} bytes before, ${log.length} after)`, s);
    return `level ${s.level}, coins ${s.coins}; the save file and ${log.split('\n').length - 1} analytics lines kept`;
  });

  await step('d. a click at the canvas centre starts the attack', async () => {
    const before = await waitForStatus(page, 'the match screen', isMatchScreen, seconds(30));
    const box = await page.locator('#canvas').boundingBox();
    check(box && box.width > 0 && box.height > 0, `the canvas has no box on screen: ${JSON.stringify(box)}`, before);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const s = await waitForStatus(page, 'taps to grow and gameStatus 2 (START)',
      (x) => x.taps > before.taps && x.gameStatus === 2, seconds(20));
    return `taps ${before.taps} -> ${s.taps}`;
  });

  await step('e. the canvas shows the game, not a blank picture', async () => {
    const file = path.join(outDir, 'page.png');
    await page.locator('#canvas').screenshot({ path: file });
    const verdict = judgePicture(PNG.sync.read(fs.readFileSync(file)));
    check(verdict.ok, `${verdict.reason} in ${file}`);
    return `${verdict.colours} colours, ${verdict.middleColours} in the middle; ${file}`;
  });

  // The page's visibility as the browser would report a switch of tabs.
  const setHidden = (p, hidden) => p.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  await step('g. a hidden page pauses the game and saves; shown again it plays on', async () => {
    const before = await waitForStatus(page, 'no flush pending', (x) => !x.flushPending, seconds(30));
    await setHidden(page, true);
    const paused = await waitForStatus(page, 'state "paused" and the pause saved',
      (x) => x.state === 'paused' && x.flushes > before.flushes && !x.flushPending, seconds(30));
    await page.waitForTimeout(1000);
    const still = await status(page);
    check(still.frames === paused.frames, `frames ran on while hidden: ${paused.frames} -> ${still.frames}`, still);
    await setHidden(page, false);
    const resumed = await waitForStatus(page, 'frames running again', (x) => x.state === 'running' && x.frames > still.frames,
      seconds(30));
    return `${before.flushes} -> ${paused.flushes} flushes, frames held at ${still.frames}, then ${resumed.frames}`;
  });

  // From here on a page can cut its copies to IndexedDB off after their first file is written, as
  // when the tab closes in the middle of a copy.
  await context.addInitScript(() => {
    window.__cutCopies = false;
    window.__cut = 0;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      if (window.__cutCopies) {
        const transaction = this.transaction;
        request.addEventListener('success', () => {
          try {
            transaction.abort();
            window.__cut++;
          } catch (e) { /* already finished */ }
        });
      }
      return request;
    };
  });

  let wholeSave;
  await step('h. copies to IndexedDB cut off part-way leave the previous save whole', async () => {
    await page.close();
    const cut = await context.newPage();
    currentPage = cut;
    await cut.goto(`${base}?autoplay=1&fast=16&seed=5`);
    wholeSave = await waitForStatus(cut, 'the match screen with nothing left to copy',
      (x) => isMatchScreen(x) && !x.flushPending, seconds(120));
    await cut.evaluate(() => { window.__cutCopies = true; });
    const moved = await waitForStatus(cut, `a level past ${wholeSave.level} played with its copies cut off`,
      (x) => x.level > wholeSave.level, seconds(600));
    const cuts = await cut.evaluate(() => window.__cut);
    check(cuts > 0, 'no copy was cut off', moved);
    await cut.close();
    const back = await context.newPage();
    currentPage = back;
    watch(back, 'page after the cut copies');
    const errorsBefore = consoleErrors.length;
    await back.goto(base);
    const s = await waitForStatus(back, 'the match screen after the cut copies', isMatchScreen, seconds(120));
    check(s.level === wholeSave.level && s.coins === wholeSave.coins,
      `level ${s.level} coins ${s.coins} came back; the last whole save had level ${wholeSave.level} coins ${wholeSave.coins}`, s);
    check(consoleErrors.length === errorsBefore, `the save loaded with errors: ${consoleErrors.slice(errorsBefore).join(' | ')}`, s);
    return `${cuts} copies cut; level ${s.level}, coins ${s.coins} as saved, not level ${moved.level}`;
  });

  await step('i. after a cut-off copy the next save reaches IndexedDB', async () => {
    const back = currentPage;
    const start = await waitForStatus(back, 'no flush pending', (x) => !x.flushPending, seconds(30));
    await back.evaluate(() => { window.__cutCopies = true; });
    await setHidden(back, true);  // the pause saves; its copy is cut off
    await back.waitForFunction(() => window.__cut > 0, null, { timeout: seconds(30) });
    await waitForStatus(back, 'the cut copy answered', (x) => !x.flushPending, seconds(30));
    await back.evaluate(() => { window.__cutCopies = false; });
    await setHidden(back, false);
    await setHidden(back, true);  // the next pause saves again, uncut
    const s = await waitForStatus(back, 'a completed copy after the cut one',
      (x) => x.flushes > start.flushes && !x.flushPending, seconds(30));
    await back.close();
    return `${start.flushes} -> ${s.flushes} flushes`;
  });

  await step('j. without WebGL 2 the page says so', async () => {
    const bare = await context.newPage();
    currentPage = bare;
    watch(bare, 'no-webgl2 page');
    await bare.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        if (type === 'webgl2') return null;
        return getContext.call(this, type, ...rest);
      };
    });
    await bare.goto(base);
    await waitForStatus(bare, 'state "no-webgl2"', (s) => s.state === 'no-webgl2', seconds(30));
    const bodyState = await bare.evaluate(() => document.body.dataset.state);
    check(bodyState === 'no-webgl2', `body data-state is "${bodyState}"`);
    const message = bare.locator('#message');
    check(await message.isVisible(), '#message is not visible');
    const text = (await message.innerText()).replace(/\s+/g, ' ').trim();
    check(/webgl\s*2/i.test(text), `#message does not name WebGL 2: "${text}"`);
    await bare.close();
    return `"${text}"`;
  });

  await step('k. on a high-DPI screen the canvas keeps the portrait shape, follows the window and takes taps', async () => {
    const sharp = await browser.newContext({ viewport: { width: 1000, height: 600 }, deviceScaleFactor: 2 });
    const p = await sharp.newPage();
    currentPage = p;
    watch(p, 'high-DPI page');
    const canvasSize = () => p.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { cssWidth: r.width, cssHeight: r.height, width: c.width, height: c.height, x: r.left, y: r.top };
    });
    await p.goto(base);
    const before = await waitForStatus(p, 'the match screen', isMatchScreen, seconds(120));
    const wide = await canvasSize();
    check(wide.cssHeight === 600 && Math.abs(wide.cssWidth - 337) <= 1, `a 1000x600 window holds a ${wide.cssWidth}x${wide.cssHeight} canvas`, before);
    check(wide.width === Math.round(wide.cssWidth * 2) && wide.height === 1200,
      `the canvas has ${wide.width}x${wide.height} pixels for ${wide.cssWidth}x${wide.cssHeight} CSS pixels at 2x`, before);
    await p.setViewportSize({ width: 400, height: 900 });
    await p.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().width === 400, null,
      { timeout: seconds(20) });
    const tall = await canvasSize();
    check(Math.abs(tall.cssHeight - 711) <= 1 && tall.width === 800, `after the resize: ${JSON.stringify(tall)}`, before);
    await p.mouse.click(tall.x + tall.cssWidth / 2, tall.y + tall.cssHeight / 2);
    const s = await waitForStatus(p, 'the tap to start the attack', (x) => x.taps > before.taps && x.gameStatus === 2, seconds(20));
    await sharp.close();
    return `${wide.cssWidth}x${wide.cssHeight} CSS as ${wide.width}x${wide.height} pixels, then ${tall.cssWidth}x${tall.cssHeight} as ${tall.width}x${tall.height}; taps ${s.taps}`;
  });

  await step('l. a second tab waits for the first instead of playing on the same save', async () => {
    const first = await context.newPage();
    currentPage = first;
    await first.goto(base);
    await waitForStatus(first, 'the match screen in the first tab', isMatchScreen, seconds(120));
    const second = await context.newPage();
    currentPage = second;
    await second.goto(base);
    const waiting = await waitForStatus(second, 'state "in-use" in the second tab', (x) => x.state === 'in-use', seconds(30));
    const message = second.locator('#message');
    check(await message.isVisible(), '#message is not visible in the second tab', waiting);
    const text = (await message.innerText()).replace(/\s+/g, ' ').trim();
    check(/another tab/i.test(text), `the second tab's message does not name the other tab: "${text}"`, waiting);
    await first.close();
    await waitForStatus(second, 'the second tab playing once the first has gone', isMatchScreen, seconds(120));
    await second.close();
    return `"${text}"`;
  });
} catch (err) {
  failed = true;
  if (!(err instanceof StepFailure)) console.log(`FAIL browser test: ${err.stack || err.message}`);
} finally {
  await browser.close().catch(() => {});
}

if (failed && consoleErrors.length > 0) {
  console.log('page console errors:');
  for (const line of consoleErrors) console.log(`  ${line}`);
}
console.log(failed ? 'browser test: FAILED' : 'browser test: all steps passed');
process.exit(failed ? 1 : 0);
