// The blank-canvas check of the browser test, on small pictures made here.
// Run: node --test tests/web/picture.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { judgePicture } from './picture.mjs';

const W = 60;
const H = 100;

function picture(paint) {
  const data = new Uint8Array(W * H * 4);
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const [r, g, b] = paint(x, y);
      data.set([r, g, b, 255], (y * W + x) * 4);
    }
  }
  return { width: W, height: H, data };
}

const inMiddle = (x, y) => x >= W * 0.3 && x < W * 0.7 && y >= H * 0.3 && y < H * 0.7;
const shaded = (x, y) => [(x * 4) & 255, (y * 2) & 255, (x * y) & 255];

test('pictures of the game pass, blank and flat ones do not', () => {
  for (const [name, paint, ok] of [
    ['shaded all over', shaded, true],
    ['one flat colour', () => [0, 0, 0], false],
    ['a few flat bands', (x, y) => [Math.floor(y / 10) * 20, 0, 0], false],
    // A lit frame (HUD, crowd) round a middle that drew nothing.
    ['flat middle in a busy frame', (x, y) => (inMiddle(x, y) ? [30, 30, 30] : shaded(x, y)), false],
    // Mostly one colour in the middle but for a few stray pixels.
    ['middle flat but for specks', (x, y) => (inMiddle(x, y) ? (x === y ? shaded(x, y) : [9, 9, 9]) : shaded(x, y)), false],
    ['busy middle on a flat frame', (x, y) => (inMiddle(x, y) ? shaded(x, y) : [0, 0, 60]), true],
  ]) {
    const verdict = judgePicture(picture(paint));
    assert.equal(verdict.ok, ok, `${name}: ${JSON.stringify(verdict)}`);
    if (!ok) assert.ok(verdict.reason.length > 0, name);
  }
});
