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
const { launchChromium } = require('./chromium');
const { fail, step, scratchFolder } = require('./support');
const { stagePictures } = require('./stage_picture');

const [url, expectedDir, scaler] = process.argv.slice(2);

const { geometry, expectPicture, pointOver } = stagePictures(scaler, expectedDir, scratchFolder('screens-'));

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
  // Zooms of 110 % and 90 %, whose ratios Chromium reports rounded.
  { width: 1280, height: 800, dpr: 1.1 },
  { width: 800, height: 600, dpr: 0.9 },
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
    // The canvas fills the stage.
    const g = await geometry(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height];
    });
    if (canvas[0] !== g.sw || canvas[1] !== g.sh)
      fail(`${name}: the canvas is ${canvas.join('x')} for a stage of ${g.sw}x${g.sh} device pixels`);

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
