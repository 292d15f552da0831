// The page in the hand and under the keyboard, in headless Chromium with
// Playwright's phone descriptors and touch events:
// - on each phone, upright and on its side, the picture as large as the
//   screen allows (as wide as an upright page, at least 80% of the height of
//   one on its side), nothing sticking out, the file picker's text whole;
//   the sizes measured are printed, a screenshot of each kept when
//   FLIM_SHOTS names a folder;
// - touch as a mouse: the editor's arrow not drawn once a finger is used, a
//   brisk stroke painting from where the finger landed, a pinch zooming the
//   picture at the host about the fingers (the window's scaler's picture at
//   the zoomed size), two fingers panning it, a tap while zoomed landing on
//   the cell under it, a double tap back to the whole screen;
// - on a desktop, Ctrl and the wheel zooming the picture about the pointer
//   (not the page), the wheel moving it, Whole screen;
// - the keyboard walk: Tab and Shift+Tab through every control of the page
//   and round, each with a focus ring, none of them a key of the editor's
//   (the pointer rests on Exit to DOS meanwhile, and the Ctrl-Q key of the
//   key row is never reached), Enter on a control working that control, Esc
//   giving the keys back; the controls' names for screen readers; full
//   screen without the panel's fold.
//
//   node touch_and_keys_test.js URL EXPECTED_DIR scaled_picture
'use strict';
const path = require('path');
const { devices } = require('playwright-core');
const { launchChromium } = require('./chromium');
const { fail, step, scratchFolder, shownPixels } = require('./support');
const { stagePictures } = require('./stage_picture');

const [url, expectedDir, scaler] = process.argv.slice(2);
const W = 640, H = 350;
const { geometry, expectPicture, pointOver, snapshot } = stagePictures(scaler, expectedDir, scratchFolder('touch-keys-'));
const shots = process.env.FLIM_SHOTS;

const phones = ['Pixel 7', 'Pixel 7 landscape', 'iPhone 13', 'iPhone 13 landscape'];
// Chromium runs every descriptor, the iPhone's too.
const descriptor = (name) => {
  const d = { ...devices[name] };
  delete d.defaultBrowserType;
  return d;
};

async function started(page) {
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
}

// The palette colour of page pixels as shown (the picture unzoomed).
const palette = ['0,0,0', '0,0,170', '0,170,0', '0,170,170', '170,0,0', '170,0,170', '170,85,0', '170,170,170',
                 '85,85,85', '85,85,255', '85,255,85', '85,255,255', '255,85,85', '255,85,255', '255,255,85',
                 '255,255,255'];
async function expectColours(page, what, pixels) {
  step(what);
  const until = Date.now() + 3000;
  for (;;) {
    const shot = await shownPixels(page);
    const dpr = (await geometry(page)).dpr;
    const wrong = [];
    for (const [x, y, c] of pixels) {
      const p = await pointOver(page, x, y);
      const at = (Math.floor(p.css[1] * dpr) * shot.width + Math.floor(p.css[0] * dpr)) * 4;
      const got = [...shot.rgba.subarray(at, at + 3)].join();
      // A colour below 0: any but that one.
      if ((got === palette[Math.abs(c)]) !== (c >= 0)) wrong.push(`(${x},${y}) shows ${got}`);
    }
    if (!wrong.length) return;
    if (Date.now() > until) fail(`${what}: ${wrong.join('; ')}`);
    await page.waitForTimeout(100);
  }
}

// --- the layouts ---------------------------------------------------------------

async function layouts(browser) {
  for (const name of phones) {
    const context = await browser.newContext(descriptor(name));
    const page = await context.newPage();
    await started(page);
    await page.waitForTimeout(200);
    const m = await page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      const wide = r.width * 3 > r.height * 4;
      const w = wide ? (r.height * 4) / 3 : r.width, h = wide ? r.height : (r.width * 3) / 4;
      const e = document.scrollingElement;
      const picker = document.getElementById('bring-button');
      const panel = document.getElementById('panel').getBoundingClientRect();
      const p = picker && picker.getBoundingClientRect();
      // Nor the import options out of the panel's width.
      const options = document.getElementById('import-options'), box = document.getElementById('panel');
      options.open = true;
      const panelOver = box.scrollWidth > box.clientWidth;
      options.open = false;
      return {
        vw: innerWidth, vh: innerHeight, w, h, panelOver,
        over: e.scrollWidth > innerWidth || e.scrollHeight > innerHeight,
        pickerCut: !picker || picker.scrollWidth > picker.clientWidth || p.right > panel.right + 0.5,
      };
    });
    const f = (x) => x.toFixed(1);
    step(`${name}: viewport ${m.vw}x${m.vh}, picture ${f(m.w)}x${f(m.h)} (${f((100 * m.h) / m.vh)}% of the ` +
         `height), a grid cell ${f((m.w * 8) / W)}x${f((m.h * 6) / H)}, a command button ` +
         `${f((m.w * 116) / W)}x${f((m.h * 18) / H)}, the grid filling the width ${f(m.vw / 48)}`);
    if (shots) await page.screenshot({ path: path.join(shots, name.replace(/ /g, '_') + '.png') });
    if (m.over) fail(`${name}: the page is larger than the screen`);
    if (m.pickerCut) fail(`${name}: the file picker's text is cut`);
    if (m.panelOver) fail(`${name}: with the import options open, the panel's content is wider than the panel`);
    if (m.vw > m.vh && m.h < 0.8 * m.vh) fail(`${name}: the picture is ${f(m.h)} px high, under 80% of ${m.vh}`);
    if (m.vw < m.vh && m.w < m.vw - 0.5) fail(`${name}: the picture is ${f(m.w)} px wide, not the page's ${m.vw}`);
    await context.close();
  }
}

// --- touch -----------------------------------------------------------------------

// Fingers through the browser's own touch input, in CSS pixels.
function fingers(cdp) {
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  return {
    start: (...points) => send('touchStart', points),
    move: (...points) => send('touchMove', points),
    end: () => send('touchEnd', []),
  };
}

const view = (page) => page.evaluate(() => window.flimmerkin.view);
const mid = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
// The page pixel under a point (CSS) of a view, as the host maps it back.
async function underPoint(page, css) {
  const g = await geometry(page);
  const dx = (css[0] - g.stage.x) * g.dpr + 0.5, dy = (css[1] - g.stage.y) * g.dpr + 0.5;
  const i = Math.floor(dx - g.x), j = Math.floor(dy - g.y);
  return [Math.floor(((2 * i + 1) * W) / (2 * g.w)), Math.floor(((2 * j + 1) * H) / (2 * g.h))];
}

async function touchSession(browser) {
  const context = await browser.newContext(descriptor('Pixel 7'));
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await started(page);
  const cdp = await context.newCDPSession(page);
  const touch = fingers(cdp);
  // A tap on the title (which does not end it) leaves the pointer where the
  // replay's is, the key row's Esc ends the title.
  const title = await pointOver(page, 201, 151);
  await touch.start(title.css);
  await page.waitForTimeout(30);
  await touch.end();
  await page.tap('#keys button[data-code="Escape"]');
  await page.waitForTimeout(300);

  // A tap on nothing of the editor's: the picture is the editor's screen,
  // with no arrow drawn where the finger was.
  const corner = await pointOver(page, 2, 2);
  await touch.start(corner.css);
  await page.waitForTimeout(30);
  await touch.end();
  await expectPicture(page, 'after a tap, no arrow drawn', 'editor.ppm', null);

  const cell = (c, r) => pointOver(page, 69 + 8 * c + 3, 26 + 6 * r + 2);
  // Two fingers landing together at a and b, moving in steps to a2 and b2.
  async function twoFingers(a, b, a2, b2, steps) {
    await touch.start(a);
    await touch.start(a, b);
    const at = (p, q, k) => [p[0] + ((q[0] - p[0]) * k) / steps, p[1] + ((q[1] - p[1]) * k) / steps];
    for (let k = 1; k <= steps; k++) {
      await touch.move(at(a, a2, k), at(b, b2, k));
      await page.waitForTimeout(16);
    }
    await touch.end();
    await page.waitForTimeout(200);
  }
  // Taps at one point, 80 ms apart.
  async function taps(point, count) {
    for (let k = 0; k < count; k++) {
      await touch.start(point);
      await page.waitForTimeout(30);
      await touch.end();
      await page.waitForTimeout(80);
    }
  }

  // A pinch about a point of the grid: the picture 2.5 times larger, the
  // page pixel under the fingers' middle still there, drawn by the scaler.
  const centre = (await cell(24, 20)).css;
  const underBefore = await underPoint(page, centre);
  const spread = (d) => [[centre[0] - d / 2, centre[1]], [centre[0] + d / 2, centre[1]]];
  await twoFingers(...spread(60), ...spread(150), 10);
  const pinched = await view(page);
  step(`pinched: ${JSON.stringify(pinched)}`);
  if (!pinched || Math.abs(pinched.zoom - 2.5) > 0.05) fail(`a pinch from 60 to 150 px zoomed to ${JSON.stringify(pinched)}`);
  const underAfter = await underPoint(page, centre);
  if (Math.abs(underAfter[0] - underBefore[0]) > 1 || Math.abs(underAfter[1] - underBefore[1]) > 1)
    fail(`the pinch moved the picture: under its middle was ${underBefore}, now ${underAfter}`);
  if (!(await page.isVisible('#whole'))) fail('zoomed, there is no Whole screen button');
  await expectPicture(page, 'the zoomed picture, sharp at its size', 'editor.ppm', null);

  // Two fingers moved together: the picture follows them.
  const pair = [[centre[0] - 40, centre[1] + 40], [centre[0] + 40, centre[1] + 40]];
  await twoFingers(...pair, ...pair.map(([x, y]) => [x - 60, y - 60]), 6);
  const panned = await view(page);
  const dpr = (await geometry(page)).dpr;
  if (Math.abs(panned.zoom - pinched.zoom) > 0.01 || Math.abs(panned.x - (pinched.x - 60 * dpr)) > 3 ||
      Math.abs(panned.y - (pinched.y - 60 * dpr)) > 3)
    fail(`a pan of 60 px up and left made ${JSON.stringify(pinched)} ${JSON.stringify(panned)}`);
  await expectPicture(page, 'the zoomed picture moved, sharp', 'editor.ppm', null);

  // A double tap, over a cell, is the whole screen again and paints nothing.
  const other = (await cell(30, 30)).css;
  await taps(other, 2);
  await page.waitForTimeout(400);
  if ((await view(page)).zoom !== 1) fail(`a double tap left the zoom at ${JSON.stringify(await view(page))}`);
  await expectPicture(page, 'the whole screen after a double tap, nothing painted', 'editor.ppm', null);

  // Yellow for the left button (the palette's entry 14), then a brisk
  // stroke along the grid's row 10 from cell 10: the first cell painted.
  await taps((await pointOver(page, 30, 36 + 20 * 14)).css, 1);
  await page.waitForTimeout(200);
  const from = (await cell(10, 10)).css, to = (await cell(30, 10)).css;
  await touch.start(from);
  for (let k = 1; k <= 8; k++) {
    await touch.move([from[0] + ((to[0] - from[0]) * k) / 8, from[1]]);
    if (k > 1) await page.waitForTimeout(16);
  }
  await page.waitForTimeout(50);
  await touch.end();
  // The viewer shows cell (c, r) at (480 + c, 182 + r).
  await expectColours(page, 'a brisk stroke, painted from its first cell', [[490, 192, 14], [510, 192, 14]]);

  // Zoomed again, a tap paints the cell under the finger.
  await twoFingers(...spread(60), ...spread(150), 10);
  const tapAt = (await cell(20, 22)).css;
  const landsOn = await underPoint(page, tapAt);
  await taps(tapAt, 1);
  await page.waitForTimeout(500);
  await page.tap('#whole');
  await page.waitForTimeout(200);
  if ((await view(page)).zoom !== 1) fail('Whole screen did not show the whole screen');
  const c = Math.floor((landsOn[0] - 69) / 8), r = Math.floor((landsOn[1] - 26) / 6);
  step(`the tap while zoomed landed on page pixel ${landsOn}, cell ${c},${r}`);
  if (c !== 20 || r !== 22) fail(`a tap over cell 20,22 lands on cell ${c},${r}`);
  await expectColours(page, 'the cell tapped while zoomed painted, the double-tapped one not',
                      [[480 + 20, 182 + 22, 14], [480 + 30, 182 + 30, -14]]);
  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await context.close();
}

// --- the wheel ---------------------------------------------------------------------

async function wheel(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await started(page);
  const start = await pointOver(page, 201, 151);
  await page.mouse.move(...start.css);
  await page.keyboard.press('Shift');
  await page.waitForTimeout(300);
  const over = await pointOver(page, 250, 120);
  await page.mouse.move(...over.css);
  const underBefore = await underPoint(page, over.css);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -200);
  await page.keyboard.up('Control');
  await page.waitForTimeout(300);
  const zoomed = await view(page);
  step(`Ctrl and the wheel: ${JSON.stringify(zoomed)}`);
  if (!zoomed || zoomed.zoom < 1.5) fail(`Ctrl and the wheel did not zoom the picture: ${JSON.stringify(zoomed)}`);
  const scale = await page.evaluate(() => (window.visualViewport ? visualViewport.scale : 1) * devicePixelRatio);
  if (scale !== 1) fail(`Ctrl and the wheel zoomed the page (${scale})`);
  const underAfter = await underPoint(page, over.css);
  if (Math.abs(underAfter[0] - underBefore[0]) > 1 || Math.abs(underAfter[1] - underBefore[1]) > 1)
    fail(`the wheel's zoom moved the picture under the pointer: ${underBefore}, now ${underAfter}`);
  await expectPicture(page, 'zoomed by the wheel, sharp', 'editor.ppm', underAfter);
  await page.mouse.wheel(0, 100);
  await page.waitForTimeout(200);
  const moved = await view(page);
  if (!(moved.y < zoomed.y)) fail(`the wheel did not move the zoomed picture: ${JSON.stringify(moved)}`);
  await page.click('#whole');
  await page.waitForTimeout(200);
  if ((await view(page)).zoom !== 1) fail('Whole screen did not show the whole screen');
  await context.close();
}

// --- the keyboard --------------------------------------------------------------------

// What has the focus: a name for it, whether it is the Ctrl-Q key, whether
// a focus ring shows on it.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (!e || e === document.body) return { name: 'body' };
  // The file picker's ring is on its label.
  const ringed = e.id === 'bring' ? document.getElementById('bring-button') : e;
  const style = getComputedStyle(ringed);
  const label = e.getAttribute('aria-label') || e.title || e.textContent.trim().slice(0, 30) || e.id;
  return {
    name: `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} "${label}"`,
    ctrlQ: e.dataset.code === 'KeyQ',
    ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
  };
});

// Every control a keyboard can reach: focusable, shown, not in a closed box.
const reachable = (page) => page.evaluate(() => {
  const all = [...document.querySelectorAll('a[href], button, input, select, summary, [tabindex]')];
  return all.filter((e) => e.tabIndex >= 0 && !e.disabled && e.checkVisibility({ visibilityProperty: true }) &&
                           !(e.closest('details:not([open])') && e.tagName !== 'SUMMARY'))
    .map((e) => {
      const label = e.getAttribute('aria-label') || e.title || e.textContent.trim().slice(0, 30) || e.id;
      return `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} "${label}"`;
    });
});

async function walk(page, key, what) {
  const seen = [];
  for (let k = 0; k < 120; k++) {
    await page.keyboard.press(key);
    const f = await focused(page);
    if (f.name === 'body') continue;
    if (seen.length && f.name === seen[0]) return seen;
    if (f.ctrlQ) fail(`${what}: ${key} reached the Ctrl-Q key`);
    if (!f.ring) fail(`${what}: no focus ring on ${f.name}`);
    seen.push(f.name);
  }
  fail(`${what}: ${key} went round no loop: ${seen.join(', ')}`);
}

async function keyboardWalk(browser, options, what) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await started(page);
  const start = await pointOver(page, 201, 151);
  await page.mouse.move(...start.css);
  await page.keyboard.press('Shift');
  await page.waitForTimeout(300);
  // A clip in the list, for its controls.
  await page.keyboard.press('s');
  await page.waitForTimeout(50);
  await page.keyboard.type('WALK');
  await page.keyboard.press('Enter');
  await page.waitForSelector('a[download="WALK.CLI"]', { state: 'attached', timeout: 3000 })
    .catch(() => fail(`${what}: WALK.CLI was not saved`));
  await page.evaluate(() => { for (const d of document.querySelectorAll('#clips details')) d.open = true; });
  // The pointer on Exit to DOS, where a key taken as a click ends the editor.
  const exit = await pointOver(page, 409, 341);
  await page.mouse.move(...exit.css);
  await page.waitForTimeout(100);

  step(`${what}: Tab through the page`);
  const before = await snapshot(page);
  const expected = await reachable(page);
  const forth = await walk(page, 'Tab', what);
  const missing = expected.filter((n) => !forth.includes(n));
  if (missing.length) fail(`${what}: Tab never reached ${missing.join(', ')} (it went ${forth.join(', ')})`);
  step(`${what}: ${forth.length} controls: ${forth.join(', ')}`);
  const backward = await walk(page, 'Shift+Tab', what);
  if (backward.length !== forth.length || backward.some((n) => !forth.includes(n)))
    fail(`${what}: Shift+Tab went ${backward.join(', ')}`);
  if (await page.evaluate(() => window.flimmerkin.ended)) fail(`${what}: a Tab ended the editor`);
  if (!before.equals(await snapshot(page))) fail(`${what}: the editor's screen changed in the walk`);

  // Enter on a control works that control, not the editor.
  await page.focus('#fold');
  await page.keyboard.press('Enter');
  if (!(await page.evaluate(() => document.body.classList.contains('folded'))))
    fail(`${what}: Enter on Hide panel did not fold the panel`);
  await page.keyboard.press('Enter');
  if (await page.evaluate(() => document.body.classList.contains('folded') || window.flimmerkin.ended))
    fail(`${what}: a second Enter on Hide panel went elsewhere`);
  // Esc from the panel gives the keys back to the editor.
  await page.focus('#full');
  await page.keyboard.press('Escape');
  await page.keyboard.press('s');
  await page.waitForTimeout(50);
  await page.keyboard.type('BACK');
  await page.keyboard.press('Enter');
  await page.waitForSelector('a[download="BACK.CLI"]', { state: 'attached', timeout: 3000 })
    .catch(() => fail(`${what}: after Esc on Full screen the keys did not reach the editor`));
  if (await page.evaluate(() => window.flimmerkin.ended)) fail(`${what}: the keys ended the editor`);
  if (problems.length) fail(`${what}: the page reported ${problems.join('; ')}`);
  return { context, page };
}

// The names a screen reader reads, from the browser's accessibility tree.
async function names(page, context, touch) {
  step('the names for screen readers');
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const find = (role, name) => nodes.find((n) => n.role && n.role.value === role && n.name && n.name.value === name);
  const want = [['button', 'Delete WALK.CLI'], ['application', 'Flimmerkin editor screen']];
  if (touch) want.push(['button', 'Backspace'], ['button', 'Exit to DOS']);
  for (const [role, name] of want) if (!find(role, name)) fail(`no ${role} named "${name}"`);
  const screen = find('application', 'Flimmerkin editor screen');
  if (!screen.description || !/draws animations/.test(screen.description.value))
    fail(`the editor screen's description is ${JSON.stringify(screen.description)}`);
  const status = nodes.find((n) => n.role && n.role.value === 'status');
  const live = status && (status.properties || []).find((p) => p.name === 'live');
  if (!live || live.value.value !== 'polite') fail(`the status line is not read out: ${JSON.stringify(status)}`);
  const unnamed = nodes.filter((n) => n.role && ['button', 'link', 'textbox', 'checkbox', 'spinbutton', 'combobox']
    .includes(n.role.value) && !n.ignored && !(n.name && n.name.value.trim() && /\w/.test(n.name.value)));
  if (unnamed.length) fail(`controls without a name: ${unnamed.map((n) => n.role.value).join(', ')}`);
}

async function fullScreen(page) {
  step('full screen');
  await page.click('#full');
  await page.waitForFunction(() => document.fullscreenElement, null, { timeout: 3000 })
    .catch(() => fail('Full screen did not go full screen'));
  await page.waitForTimeout(200);
  if (await page.isVisible('#fold')) fail('in full screen the Hide panel button still shows');
  const gap = await page.evaluate(() => innerHeight - document.getElementById('stage').getBoundingClientRect().height);
  if (gap > 0.5) fail(`in full screen the picture leaves ${gap} px of the screen's height without a touch screen`);
  await page.evaluate(() => document.exitFullscreen());
}

(async () => {
  const browser = await launchChromium();
  await layouts(browser);
  await touchSession(browser);
  await wheel(browser);
  const desk = await keyboardWalk(browser, { viewport: { width: 1280, height: 800 } }, 'desktop');
  await names(desk.page, desk.context, false);
  await fullScreen(desk.page);
  await desk.context.close();
  const phone = await keyboardWalk(browser, descriptor('Pixel 7'), 'Pixel 7 with a keyboard');
  await names(phone.page, phone.context, true);
  await phone.context.close();
  await browser.close();
  console.log('touch and keys test passed');
})().catch((e) => fail(e.stack || String(e)));
