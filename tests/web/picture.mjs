// Tells a drawn game picture from a blank or flat canvas. Works on RGBA pixels
// ({width, height, data}), as pngjs decodes a screenshot.

// The whole picture must hold many colours (shaded ring, fighters, crowd, text), and so must its
// middle, where the ring and the fighters stand, with no one colour covering nearly all of it.
export const MIN_COLOURS = 256;
export const MIN_MIDDLE_COLOURS = 32;
export const MAX_MIDDLE_SHARE = 0.9;

function colourCounts(img, x0, y0, x1, y1) {
  const counts = new Map();
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = (y * img.width + x) * 4;
      const key = (img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  return counts;
}

// {ok, reason, colours, middleColours, middleShare}
export function judgePicture(img) {
  if (!img.width || !img.height) return { ok: false, reason: 'the picture is empty' };
  const all = colourCounts(img, 0, 0, img.width, img.height);
  const mx0 = Math.floor(img.width * 0.3);
  const my0 = Math.floor(img.height * 0.3);
  const middle = colourCounts(img, mx0, my0, img.width - mx0, img.height - my0);
  const middlePixels = (img.width - 2 * mx0) * (img.height - 2 * my0);
  const middleShare = Math.max(...middle.values()) / middlePixels;
  const figures = { colours: all.size, middleColours: middle.size, middleShare: Number(middleShare.toFixed(3)) };
  if (all.size < MIN_COLOURS) {
    return { ok: false, reason: `only ${all.size} distinct colours (at least ${MIN_COLOURS} expected)`, ...figures };
  }
  if (middle.size < MIN_MIDDLE_COLOURS || middleShare > MAX_MIDDLE_SHARE) {
    return {
      ok: false,
      reason: `the middle of the canvas is nearly flat: ${middle.size} colours, the commonest covers ${(middleShare * 100).toFixed(1)} %`,
      ...figures,
    };
  }
  return { ok: true, reason: '', ...figures };
}
