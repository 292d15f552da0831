// The editor's web page at the sizes of common screens, in headless Chromium:
// at each, the picture on the page is, device pixel for device pixel, the
// window's scaler's picture for a stage of that size (scaled_picture), on
// the title and after clicks in the grid, which land where the window's
// clicks land.
//
//   node screens_test.js URL EXPECTED_DIR scaled_picture
//
// EXPECTED_DIR holds flimmerk-replay's pictures (title.ppm ...) and clips.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchChromium } = require('./chromium');

const [url, expectedDir, scaler] = process.argv.slice(2);
const W = 640, H = 350;

function fail(why) {
  console.error('FAILED: ' + why);
  process.exit(1);
}
const started = Date.now();
function step(what) {
  console.log(`${((Date.now() - started) / 1000).toFixed(2)} s: ${what}`);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'screens-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const head = bytes.toString('latin1', 0, 30).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!head) fail(`${file} is no PPM`);
  return { w: +head[1], h: +head[2], rgb: bytes.subarray(head[0].length) };
}

// The expected picture of a page for a stage of w x h device pixels.
function scaled(file, w, h) {
  const out = path.join(scratch, `${path.basename(file, '.ppm')}-${w}x${h}.ppm`);
  execFileSync(scaler, [path.join(expectedDir, file), String(w), String(h), out]);
  return readPpm(out);
}

// Where the picture must be, in device pixels of the stage and in CSS pixels
// of the page: the largest centred 4:3 rectangle, worked out here on its own.
async function geometry(page) {
  const s = await page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, dpr: window.devicePixelRatio };
  });
  const sw = Math.floor(s.w * s.dpr), sh = Math.floor(s.h * s.dpr);
  const w = Math.min(sw, Math.floor((sh * 4) / 3)), h = Math.floor((w * 3) / 4);
  const x = Math.floor((sw - w) / 2), y = Math.floor((sh - h) / 2);
  return { stage: s, sw, sh, x, y, w, h, dpr: s.dpr };
}

// The picture as shown, read from a screenshot of the page in device pixels.
async function shown(page, g) {
  const png = (await page.screenshot()).toString('base64');
  const box = { x: Math.round(g.stage.x * g.dpr) + g.x, y: Math.round(g.stage.y * g.dpr) + g.y, w: g.w, h: g.h };
  const got = await page.evaluate(async ({ png, box }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const gc = c.getContext('2d');
    gc.drawImage(img, 0, 0);
    const all = gc.getImageData(box.x, box.y, box.w, box.h).data;
    const rgb = [];
    for (let i = 0; i < all.length; i += 4) rgb.push(String.fromCharCode(all[i], all[i + 1], all[i + 2]));
    return btoa(rgb.join(''));
  }, { png, box });
  return Buffer.from(got, 'base64');
}

// The window columns (rows) that show anything of page pixels from..to.
const spanOf = (from, to, span, size) => [Math.floor((from * span) / size) - 1, Math.ceil(((to + 1) * span) / size)];

async function expectPicture(page, what, file, pointer) {
  step(what);
  const g = await geometry(page);
  const want = scaled(file, g.sw, g.sh);
  if (want.w !== g.w || want.h !== g.h) fail(`${what}: the scaler's picture is ${want.w}x${want.h}, not ${g.w}x${g.h}`);
  // Leave out what the page's own pointer covers, where it is.
  const [px1, px2] = pointer ? spanOf(pointer[0], pointer[0] + 10, g.w, W) : [0, -1];
  const [py1, py2] = pointer ? spanOf(pointer[1], pointer[1] + 16, g.h, H) : [0, -1];
  const until = Date.now() + 4000;
  for (;;) {
    const got = await shown(page, g);
    const wrong = [];
    for (let j = 0; j < g.h && wrong.length < 5; j++)
      for (let i = 0; i < g.w && wrong.length < 5; i++) {
        if (i >= px1 && i <= px2 && j >= py1 && j <= py2) continue;
        const k = (j * g.w + i) * 3;
        if (got[k] !== want.rgb[k] || got[k + 1] !== want.rgb[k + 1] || got[k + 2] !== want.rgb[k + 2])
          wrong.push(`(${i},${j}) shows ${[...got.subarray(k, k + 3)]}, the window ${[...want.rgb.subarray(k, k + 3)]}`);
      }
    if (!wrong.length) return;
    if (Date.now() > until) fail(`${what}: ${wrong.join('; ')}`);
    await page.waitForTimeout(100);
  }
}

// The page's point (CSS pixels) over the device pixel that shows page pixel
// (x, y) the most: the one under its centre, as far as the page pixel has
// one of its own. Returns the point and the page pixel a click there lands
// on, as the window maps it.
async function pointOver(page, x, y) {
  const g = await geometry(page);
  const i = Math.floor(((x + 0.5) * g.w) / W), j = Math.floor(((y + 0.5) * g.h) / H);
  const lands = [Math.floor(((2 * i + 1) * W) / (2 * g.w)), Math.floor(((2 * j + 1) * H) / (2 * g.h))];
  return { css: [g.stage.x + (g.x + i + 0.5) / g.dpr, g.stage.y + (g.y + j + 0.5) / g.dpr], lands };
}

async function click(page, button, x, y) {
  const p = await pointOver(page, x, y);
  await page.mouse.move(...p.css);
  await page.mouse.down({ button });
  await page.waitForTimeout(30);
  await page.mouse.up({ button });
  await page.waitForTimeout(30);
  return p.lands;
}

async function leaveTitle(page) {
  const p = await pointOver(page, 201, 151);
  await page.mouse.move(...p.css);
  await page.keyboard.press('Shift');
  return p.lands;
}

const screens = [
  { width: 1920, height: 1080, dpr: 1 },
  { width: 1280, height: 800, dpr: 1 },
  { width: 1280, height: 800, dpr: 2 },
  { width: 800, height: 600, dpr: 1 },
  { width: 800, height: 600, dpr: 1.5 },
  { width: 390, height: 844, dpr: 3, touch: true },
];

(async () => {
  const browser = await launchChromium();
  const problems = [];
  for (const screen of screens) {
    const name = `${screen.width}x${screen.height} at ${screen.dpr}`;
    const context = await browser.newContext({
      viewport: { width: screen.width, height: screen.height }, deviceScaleFactor: screen.dpr,
      hasTouch: !!screen.touch, isMobile: !!screen.touch,
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => problems.push(`${name}: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`${name}: ${m.text()}`); });
    await page.goto(url);
    await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
    await expectPicture(page, `${name}: the title`, 'title.ppm', null);

    // Nothing sticks out of the page.
    const over = await page.evaluate(() => {
      const e = document.scrollingElement;
      return e.scrollWidth > innerWidth || e.scrollHeight > innerHeight ? `${e.scrollWidth}x${e.scrollHeight}` : '';
    });
    if (over) fail(`${name}: the page is ${over}, larger than the screen`);

    let pointer = await leaveTitle(page);
    await expectPicture(page, `${name}: the editor`, 'editor.ppm', pointer);
    await click(page, 'left', 69, 26);
    await click(page, 'right', 77, 26);
    pointer = await click(page, 'right', 600, 30);
    await expectPicture(page, `${name}: painted cells and the stored frame`, 'painted.ppm', pointer);
    await context.close();
  }
  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('screens test passed');
})().catch((e) => fail(e.stack || String(e)));
