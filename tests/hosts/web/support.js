// What every browser test script shares: a failure that ends the run with
// its reason, progress lines timed from the start, a scratch folder
// removed at the exit, the page as shown (a screenshot's pixels), and where
// the page shows the editor's picture.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PNG } = require('pngjs');

function fail(why) {
  console.error('FAILED: ' + why);
  process.exit(1);
}

const started = Date.now();
function step(what) {
  console.log(`${((Date.now() - started) / 1000).toFixed(2)} s: ${what}`);
}

function scratchFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The page as shown, in device pixels: a screenshot's width, height and
// RGBA bytes, row after row.
async function shownPixels(page) {
  const { width, height, data } = PNG.sync.read(await page.screenshot());
  return { width, height, rgba: data };
}

// The editor's picture on the page, in CSS pixels: the stage's largest 4:3
// box, centred (the stage letterboxes the 640x350 page at 4:3).
async function pictureBox(page) {
  const s = await page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return { x: r.left, y: r.top, w: Math.floor(r.width), h: Math.floor(r.height) };
  });
  const wide = s.w * 3 > s.h * 4;
  const w = wide ? Math.floor((s.h * 4) / 3) : s.w, h = wide ? s.h : Math.floor((s.w * 3) / 4);
  return { x: s.x + Math.floor((s.w - w) / 2), y: s.y + Math.floor((s.h - h) / 2), w, h };
}

// The page's point over the centre of screen pixel (x, y) of the 640x350
// picture in box.
function pointOf(box, x, y) {
  return [box.x + ((x + 0.5) * box.w) / 640, box.y + ((y + 0.5) * box.h) / 350];
}

module.exports = { fail, step, scratchFolder, shownPixels, pictureBox, pointOf };
