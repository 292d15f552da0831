// The editor's picture on the stage, device pixel for device pixel, against
// the window's scaler's picture (scaled_picture) for a stage of that size,
// whole or zoomed: what the screens test and the touch and keys test
// compare, and the page's point over a page pixel, which a click there
// lands on as the window maps it.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { fail, step, shownPixels } = require('./support');

const W = 640, H = 350;

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const head = bytes.toString('latin1', 0, 30).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!head) fail(`${file} is no PPM`);
  return { w: +head[1], h: +head[2], rgb: bytes.subarray(head[0].length) };
}

// scaler: scaled_picture; expectedDir: flimmerk-replay's pictures; scratch:
// a folder for the scaled ones.
function stagePictures(scaler, expectedDir, scratch) {
  // The expected picture of a page for a stage of w x h device pixels, or
  // its part on the stage when zoomed into rect.
  function scaled(file, w, h, rect) {
    const extra = rect ? [rect.x, rect.y, rect.w, rect.h].map(String) : [];
    const out = path.join(scratch, `${path.basename(file, '.ppm')}-${w}x${h}-${extra.join('_')}.ppm`);
    execFileSync(scaler, [path.join(expectedDir, file), String(w), String(h), out, ...extra]);
    return readPpm(out);
  }

  // Where the picture is, in device pixels of the stage and in CSS pixels
  // of the page. Unzoomed: the largest centred 4:3 rectangle, worked out
  // here on its own; zoomed, the rectangle the host says (the page's view).
  async function geometry(page) {
    const s = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      const view = window.flimmerkin && window.flimmerkin.view;
      return { x: r.left, y: r.top, w: r.width, h: r.height, dpr: window.devicePixelRatio, view };
    });
    // The stage's device pixels, as many as make a whole number of 1/64 CSS
    // pixels, which the browser shows without stretching, at the ratio
    // meant: Chromium reports the double of its single-precision ratio
    // (1.100000023841858 for 1.1).
    let ratio = s.dpr;
    for (let q = 10 ** 6; q >= 1; q /= 10) if (Math.fround(Math.round(s.dpr * q) / q) === Math.fround(s.dpr)) ratio = Math.round(s.dpr * q) / q;
    const exact = (css) => {
      let d = Math.floor(css * ratio + 1e-6);
      while (d > 0 && Math.abs(((d / ratio) * 64) % 1) > 1e-6 && Math.abs(((d / ratio) * 64) % 1) < 1 - 1e-6) d--;
      return d;
    };
    const sw = exact(s.w), sh = exact(s.h);
    if (s.view && s.view.zoom > 1) {
      const v = s.view;
      return { stage: s, sw, sh, x: v.x, y: v.y, w: v.w, h: v.h, dpr: s.dpr, zoomed: true };
    }
    const wide = sw * 3 > sh * 4;
    const w = wide ? Math.floor((sh * 4) / 3) : sw, h = wide ? sh : Math.floor((sw * 3) / 4);
    const x = Math.floor((sw - w) / 2), y = Math.floor((sh - h) / 2);
    return { stage: s, sw, sh, x, y, w, h, dpr: s.dpr, zoomed: false };
  }

  // The part of the picture on the stage, in device pixels of the stage.
  const visible = (g) => {
    const x = Math.max(g.x, 0), y = Math.max(g.y, 0);
    return { x, y, w: Math.min(g.x + g.w, g.sw) - x, h: Math.min(g.y + g.h, g.sh) - y };
  };

  // That part as shown, read from a screenshot of the page.
  async function shown(page, g) {
    const shot = await shownPixels(page);
    const v = visible(g);
    const x0 = Math.round(g.stage.x * g.dpr) + v.x, y0 = Math.round(g.stage.y * g.dpr) + v.y;
    const rgb = Buffer.alloc(v.w * v.h * 3);
    for (let j = 0, k = 0; j < v.h; j++)
      for (let i = 0, at = ((y0 + j) * shot.width + x0) * 4; i < v.w; i++, at += 4) {
        rgb[k++] = shot.rgba[at];
        rgb[k++] = shot.rgba[at + 1];
        rgb[k++] = shot.rgba[at + 2];
      }
    return rgb;
  }

  // The window columns (rows) that show anything of page pixels from..to.
  const spanOf = (from, to, span, size) => [Math.floor((from * span) / size) - 1, Math.ceil(((to + 1) * span) / size)];

  // The picture shown is the scaler's, leaving out what the editor's arrow
  // covers where it is (pointer: its page pixel), within 4 s.
  async function expectPicture(page, what, file, pointer) {
    step(what);
    const g = await geometry(page);
    const v = visible(g);
    const want = scaled(file, g.sw, g.sh, g.zoomed ? g : null);
    if (want.w !== v.w || want.h !== v.h) fail(`${what}: the scaler's picture is ${want.w}x${want.h}, not ${v.w}x${v.h}`);
    // In device pixels of the visible part.
    const [px1, px2] = pointer ? spanOf(pointer[0], pointer[0] + 10, g.w, W).map((i) => i + g.x - v.x) : [0, -1];
    const [py1, py2] = pointer ? spanOf(pointer[1], pointer[1] + 16, g.h, H).map((j) => j + g.y - v.y) : [0, -1];
    const until = Date.now() + 4000;
    for (;;) {
      const got = await shown(page, g);
      const wrong = [];
      for (let j = 0; j < v.h && wrong.length < 5; j++)
        for (let i = 0; i < v.w && wrong.length < 5; i++) {
          if (i >= px1 && i <= px2 && j >= py1 && j <= py2) continue;
          const k = (j * v.w + i) * 3;
          if (got[k] !== want.rgb[k] || got[k + 1] !== want.rgb[k + 1] || got[k + 2] !== want.rgb[k + 2])
            wrong.push(`(${i},${j}) shows ${[...got.subarray(k, k + 3)]}, the window ${[...want.rgb.subarray(k, k + 3)]}`);
        }
      if (!wrong.length) return;
      if (Date.now() > until) fail(`${what}: ${wrong.join('; ')}`);
      await page.waitForTimeout(100);
    }
  }

  // The page's point (CSS pixels) over the device pixel that shows page
  // pixel (x, y) the most: the one under its centre, as far as the page
  // pixel has one of its own. Returns the point and the page pixel a click
  // there lands on, as the window maps it.
  async function pointOver(page, x, y) {
    const g = await geometry(page);
    const i = Math.floor(((x + 0.5) * g.w) / W), j = Math.floor(((y + 0.5) * g.h) / H);
    const lands = [Math.floor(((2 * i + 1) * W) / (2 * g.w)), Math.floor(((2 * j + 1) * H) / (2 * g.h))];
    return { css: [g.stage.x + (g.x + i + 0.5) / g.dpr, g.stage.y + (g.y + j + 0.5) / g.dpr], lands };
  }

  // The picture's part on the stage as shown, to compare with another.
  const snapshot = async (page) => shown(page, await geometry(page));

  return { geometry, expectPicture, pointOver, snapshot };
}

module.exports = { stagePictures, readPpm };
