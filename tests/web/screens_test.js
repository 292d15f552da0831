// The editor's web page at the sizes of common screens, in headless Chromium:
// at each, nothing sticks out of the page (nor the import options out of the
// panel), and the picture on the page is, device pixel for device pixel, the
// window's scaler's picture for a stage of that size (scaled_picture), on
// the title and after clicks in the grid,
// which land where the window's clicks land; with the panel folded the
// picture grows. On the phone a whole session by touch: the title ended by
// the row of keys, cells painted by a tap and a two-finger tap, a frame
// stored with the right-button toggle, a name typed through the screen
// keyboard's field and the clip saved, the editor's file. Last, the manifest
// and its icons, and a start without the network.
//
//   node screens_test.js URL EXPECTED_DIR scaled_picture
//
// EXPECTED_DIR holds flimmerk-replay's pictures (title.ppm ...) and clips.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchChromium } = require('./chromium');
const { fail, step, scratchFolder } = require('./support');

const [url, expectedDir, scaler] = process.argv.slice(2);
const W = 640, H = 350;

const scratch = scratchFolder('screens-');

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
  // The stage's device pixels, as many as make a whole number of 1/64 CSS
  // pixels, which the browser shows without stretching.
  const exact = (css) => {
    let d = Math.floor(css * s.dpr + 1e-6);
    while (d > 0 && Math.abs(((d / s.dpr) * 64) % 1) > 1e-6 && Math.abs(((d / s.dpr) * 64) % 1) < 1 - 1e-6) d--;
    return d;
  };
  const sw = exact(s.w), sh = exact(s.h);
  const wide = sw * 3 > sh * 4;
  const w = wide ? Math.floor((sh * 4) / 3) : sw, h = wide ? sh : Math.floor((sw * 3) / 4);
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

// Touches through the browser's own touch input, at page pixels' points.
async function touch(page, cdp, ...pixels) {
  const points = [];
  for (const [x, y] of pixels) {
    const p = await pointOver(page, x, y);
    points.push({ x: p.css[0], y: p.css[1], id: points.length });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [...points] });
  }
  await page.waitForTimeout(30);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(60);
  return (await pointOver(page, ...pixels[0])).lands;
}

async function touchSession(page, context) {
  const cdp = await context.newCDPSession(page);
  if (!(await page.isVisible('#right')) || !(await page.isVisible('#keys button')))
    fail('no touch controls on a touch screen');
  const name = 'touch session';
  // A touch on the title is a click, which does not end it; a key does.
  await touch(page, cdp, [201, 151]);
  await page.tap('#keys button[data-code="Escape"]');
  await page.waitForTimeout(300);
  await expectPicture(page, `${name}: the editor`, 'editor.ppm', (await pointOver(page, 201, 151)).lands);
  await touch(page, cdp, [69, 26]);
  await touch(page, cdp, [77, 26], [120, 100]);  // two fingers: the right button
  await page.tap('#right');
  const pointer = await touch(page, cdp, [600, 30]);
  await page.tap('#right');
  await expectPicture(page, `${name}: painted cells and the stored frame`, 'painted.ppm', pointer);
  await page.tap('#keys button[data-code="KeyS"]');
  await page.waitForTimeout(50);
  await page.tap('#typing');
  await page.keyboard.insertText('WEB');
  await page.tap('#keys button[data-code="Enter"]');
  await page.waitForTimeout(150);
  await expectPicture(page, `${name}: after Save Clip`, 'saved.ppm', pointer);
  await page.evaluate(() => window.flimmerkin.saved());
  await page.waitForSelector('a[download="WEB.CLI"]', { state: 'attached', timeout: 3000 })
    .catch(() => fail(`${name}: WEB.CLI is not in the list`));
  const saved = await page.evaluate(() => [...window.flimmerkin.work().readFile('/work/WEB.CLI')]);
  if (!Buffer.from(saved).equals(fs.readFileSync(path.join(expectedDir, 'WEB.CLI'))))
    fail(`${name}: the saved WEB.CLI is not the editor's file`);
}

async function leaveTitle(page) {
  const p = await pointOver(page, 201, 151);
  await page.mouse.move(...p.css);
  await page.keyboard.press('Shift');
  return p.lands;
}

// Installable and offline: the manifest names the page and its icons (which
// load, at their sizes), and once the service worker keeps the site a reload
// without the network shows the title.
async function offlineAndInstallable(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(url);
  step('the manifest and its icons');
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return null;
    const response = await fetch(link.href);
    const json = await response.json();
    const icons = [];
    for (const icon of json.icons || []) {
      const img = new Image();
      img.src = new URL(icon.src, response.url).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, got: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return { name: json.name, display: json.display, start: json.start_url, icons };
  });
  if (!manifest || manifest.name !== 'Flimmerkin' || manifest.display !== 'standalone' || !manifest.start)
    fail(`the manifest is ${JSON.stringify(manifest)}`);
  if (!manifest.icons.some((i) => i.sizes === '512x512') || manifest.icons.some((i) => i.sizes !== i.got))
    fail(`the icons are ${JSON.stringify(manifest.icons)}`);
  step('a start without the network');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 })
    .catch(() => fail('without the network the page does not start'));
  await expectPicture(page, 'the title without the network', 'title.ppm', null);
  await context.close();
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
    // Nor out of the panel's width, with the import options open.
    const panelOver = await page.evaluate(() => {
      const panel = document.getElementById('panel'), options = document.getElementById('import-options');
      options.open = true;
      const wider = panel.scrollWidth > panel.clientWidth ? `${panel.scrollWidth} px` : '';
      options.open = false;
      return wider;
    });
    if (panelOver) fail(`${name}: with the import options open, the panel's content is ${panelOver} wide`);
    if (screen.touch) {
      await touchSession(page, context);
      await context.close();
      continue;
    }

    let pointer = await leaveTitle(page);
    await expectPicture(page, `${name}: the editor`, 'editor.ppm', pointer);
    await click(page, 'left', 69, 26);
    await click(page, 'right', 77, 26);
    pointer = await click(page, 'right', 600, 30);
    await expectPicture(page, `${name}: painted cells and the stored frame`, 'painted.ppm', pointer);

    // Folded away, the panel leaves its room to the picture.
    const before = await geometry(page);
    await page.click('#fold');
    await page.waitForTimeout(100);
    const after = await geometry(page);
    if (await page.isVisible('#panel')) fail(`${name}: the panel does not fold away`);
    if (after.sw <= before.sw && after.sh <= before.sh)
      fail(`${name}: the stage did not grow with the panel folded (${before.sw}x${before.sh} before)`);
    // The pointer went to the button; it comes back over the picture.
    const back = await pointOver(page, 600, 30);
    await page.mouse.move(...back.css);
    await expectPicture(page, `${name}: the picture with the panel folded`, 'painted.ppm', back.lands);
    await context.close();
  }
  await offlineAndInstallable(browser);
  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('screens test passed');
})().catch((e) => fail(e.stack || String(e)));
