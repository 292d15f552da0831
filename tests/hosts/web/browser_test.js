// The editor's web page in headless Chromium, driven as a user would: the
// title, a key, cells painted with both buttons and a frame stored, each
// picture compared with flimmerk-replay's page after the same input (sampled
// at pixel centres through the letterbox); a clip saved, the page reloaded and
// the clip loaded back; a clip downloaded and compared with the replay's
// file; a clip brought in over one of the same name and loaded, one dropped
// onto the page and loaded; Exit to DOS,
// a new start without a reload, and Ctrl-Q.
//
//   node browser_test.js URL EXPECTED_DIR
//
// EXPECTED_DIR holds the replay's pictures (title.ppm ...) and clips.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./chromium');
const { fail, step, shownPixels, pictureBox, pointOf } = require('./support');

const [url, expectedDir] = process.argv.slice(2);
const W = 640, H = 350;

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const head = bytes.toString('latin1', 0, 20).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!head || +head[1] !== W || +head[2] !== H) fail(`${file} is no ${W}x${H} PPM`);
  return bytes.subarray(head[0].length);
}

// Where the picture must be: the largest centred 4:3 rectangle of the stage,
// worked out here on its own so that the page's placement is tested too.
// The picture as shown: a screenshot of the page, each screen pixel read at
// the first device pixel wholly its own, which the page's sharp scaler has
// for every one at twice the page's size and more.
async function shownPicture(page, box) {
  const shot = await shownPixels(page);
  const rgb = Buffer.alloc(W * H * 3);
  for (let y = 0, k = 0; y < H; y++) {
    const py = box.y + Math.ceil((y * box.h) / H);
    for (let x = 0; x < W; x++) {
      const px = box.x + Math.ceil((x * box.w) / W);
      const i = (py * shot.width + px) * 4;
      rgb[k++] = shot.rgba[i];
      rgb[k++] = shot.rgba[i + 1];
      rgb[k++] = shot.rgba[i + 2];
    }
  }
  return rgb;
}

let mouse = [W / 2, H / 2];
// The differences between the picture shown and the expected page, leaving
// out the box our own pointer covers.
function differences(shown, expected) {
  const out = [];
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      if (x >= mouse[0] && x < mouse[0] + 10 && y >= mouse[1] && y < mouse[1] + 16) continue;
      const i = (y * W + x) * 3;
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2])
        out.push(`(${x},${y}) shows ${[...shown.subarray(i, i + 3)]}, expected ${[...expected.subarray(i, i + 3)]}`);
    }
  }
  return out;
}

async function expectPicture(page, what, file) {
  step(what);
  const expected = readPpm(path.join(expectedDir, file));
  const box = await pictureBox(page);
  const until = Date.now() + 3000;
  for (;;) {
    const diff = differences(await shownPicture(page, box), expected);
    if (diff.length === 0) return;
    if (Date.now() > until) {
      const kept = path.join(os.tmpdir(), `browser_test_${what.replace(/\W+/g, '_')}.png`);
      await page.screenshot({ path: kept });
      fail(`the page does not show the ${what}: ${diff.length} pixels differ, ${diff.slice(0, 5).join('; ')} ` +
           `(screenshot kept in ${kept})`);
    }
    await page.waitForTimeout(50);
  }
}

// The palette colour of screen pixel (x, y) as shown.
const palette = ['0,0,0', '0,0,170', '0,170,0', '0,170,170', '170,0,0', '170,0,170', '170,85,0', '170,170,170',
                 '85,85,85', '85,85,255', '85,255,85', '85,255,255', '255,85,85', '255,85,255', '255,255,85',
                 '255,255,255'];
async function expectPixels(page, what, pixels) {
  step(what);
  const until = Date.now() + 3000;
  for (;;) {
    const shown = await shownPicture(page, await pictureBox(page));
    const wrong = pixels.filter(([x, y, c]) => [...shown.subarray((y * W + x) * 3, (y * W + x) * 3 + 3)].join() !== palette[c]);
    if (wrong.length === 0) return;
    if (Date.now() > until) fail(`${what}: pixels ${JSON.stringify(wrong)} do not show their colours`);
    await page.waitForTimeout(50);
  }
}

// The tab's title names the clip as the window's does.
async function expectTitle(page, what, title) {
  step(what);
  const until = Date.now() + 3000;
  while ((await page.title()) !== title) {
    if (Date.now() > until) fail(`${what}: the page's title is "${await page.title()}", not "${title}"`);
    await page.waitForTimeout(50);
  }
}

async function move(page, x, y) {
  mouse = [x, y];
  const [px, py] = pointOf(await pictureBox(page), x, y);
  await page.mouse.move(px, py);
}

async function click(page, button, x, y) {
  await move(page, x, y);
  await page.mouse.down({ button });
  await page.waitForTimeout(30);
  await page.mouse.up({ button });
  await page.waitForTimeout(30);
}

async function typeName(page, command, name) {
  await page.keyboard.press(command);
  await page.waitForTimeout(50);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(100);
}

async function leaveTitle(page) {
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
  await move(page, 201, 151);
  await page.keyboard.press('Shift');
}

(async () => {
  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });

  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
  await expectTitle(page, 'the title before any change', 'untitled - Flimmerkin');
  await expectPicture(page, 'title', 'title.ppm');

  await leaveTitle(page);
  await expectPicture(page, 'editor screen', 'editor.ppm');

  await click(page, 'left', 69, 26);
  await click(page, 'right', 77, 26);
  await click(page, 'right', 600, 30);
  await expectPicture(page, 'painted cells and the stored frame', 'painted.ppm');
  await expectTitle(page, 'the title of a stored clip without a name', '*untitled - Flimmerkin');

  await typeName(page, 's', 'WEB');
  await expectPicture(page, 'editor after Save Clip', 'saved.ppm');
  await expectTitle(page, 'the title after Save Clip', 'WEB.CLI - Flimmerkin');
  await page.evaluate(() => window.flimmerkin.saved());
  await page.waitForSelector('a[download="WEB.CLI"]');

  // The clip downloaded is the editor's file, byte for byte.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('a[download="WEB.CLI"]')]);
  const downloaded = fs.readFileSync(await download.path());
  if (!downloaded.equals(fs.readFileSync(path.join(expectedDir, 'WEB.CLI'))))
    fail(`the downloaded WEB.CLI (${downloaded.length} bytes) is not the editor's file`);

  // The clip outlives the page.
  await page.reload();
  await leaveTitle(page);
  await expectPixels(page, 'editor screen after the reload', [[580, 23, 8]]);
  await typeName(page, 'l', 'web');
  await expectPixels(page, 'WEB loaded back after the reload', [[580, 23, 1], [581, 23, 0], [582, 23, 7]]);
  // (The file's own name, whatever case it was typed in, as in the window's title.)
  await expectTitle(page, 'the title after Load Clip', 'WEB.CLI - Flimmerkin');

  // A clip of another editor comes in over WEB.CLI, after a question.
  const other = path.join(expectedDir, 'bring', 'web.cli');
  fs.mkdirSync(path.dirname(other), { recursive: true });
  fs.copyFileSync(path.join(expectedDir, 'OTHER.CLI'), other);
  const asked = new Promise((resolve) => page.once('dialog', (d) => { resolve(d.message()); d.accept(); }));
  await page.setInputFiles('#bring', other);
  const question = await asked;
  if (!/WEB\.CLI.*Replace/.test(question)) fail(`bringing web.cli in asked "${question}"`);
  await page.evaluate(() => window.flimmerkin.saved());
  await typeName(page, 'l', 'WEB');
  await expectPixels(page, 'the clip brought in, loaded', [[580, 23, 4], [581, 23, 0]]);

  // A clip dropped onto the page comes in too, under the editor's kind of
  // name, and joins the list.
  await page.evaluate(async (bytes) => {
    const drop = new DataTransfer();
    drop.items.add(new File([new Uint8Array(bytes)], 'dropped.cli'));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true }));
    await new Promise((resolve) => setTimeout(resolve, 100));
    await window.flimmerkin.saved();
  }, [...fs.readFileSync(path.join(expectedDir, 'WEB.CLI'))]);
  await page.waitForSelector('a[download="DROPPED.CLI"]', { timeout: 3000 })
    .catch(() => fail('the dropped clip is not in the list'));
  await typeName(page, 'l', 'dropped');
  await expectPixels(page, 'the dropped clip loaded', [[580, 23, 1], [581, 23, 0]]);

  // Exit to DOS ends the program; the page offers a new start.
  await click(page, 'left', 409, 341);
  await page.waitForFunction(() => window.flimmerkin.ended && window.flimmerkin.ended.status === 0, null,
                             { timeout: 3000 }).catch(() => fail('Exit to DOS did not end the program'));
  if (!(await page.isVisible('#again'))) fail('no way to start again after Exit to DOS');
  const before = await page.evaluate(() => window.flimmerkin.presents);
  await page.click('#again');
  await page.waitForFunction((n) => window.flimmerkin.presents > n && !window.flimmerkin.ended, before,
                             { timeout: 5000 }).catch(() => fail('the editor did not start again'));
  await expectPicture(page, 'title after starting again', 'title.ppm');

  // Ctrl-Q is Exit to DOS too: the browser leaves it to the page.
  await leaveTitle(page);
  await expectPicture(page, 'editor screen after starting again', 'editor.ppm');

  // A stroke that comes in one batch, the press, a move and the release all
  // before the program looks, paints where it began, as in the window: cell
  // (10, 10), not (20, 20) where it ended. The viewer shows both cells.
  await click(page, 'left', 30, 36 + 20 * 14);
  const box = await pictureBox(page);
  const unstroked = await shownPicture(page, box);
  const ended = [...unstroked.subarray((202 * W + 500) * 3, (202 * W + 500) * 3 + 3)].join();
  await page.evaluate(([a, b]) => {
    const at = (Kind, type, [clientX, clientY]) =>
      new Kind(type, { clientX, clientY, button: 0, buttons: 1, pointerType: 'mouse', bubbles: true });
    window.dispatchEvent(at(PointerEvent, 'pointermove', a));
    window.dispatchEvent(at(PointerEvent, 'pointerdown', a));
    document.getElementById('stage').dispatchEvent(at(MouseEvent, 'mousedown', a));
    window.dispatchEvent(at(PointerEvent, 'pointermove', b));
    window.dispatchEvent(at(MouseEvent, 'mouseup', b));
  }, [pointOf(box, 69 + 8 * 10 + 3, 26 + 6 * 10 + 2), pointOf(box, 69 + 8 * 20 + 3, 26 + 6 * 20 + 2)]);
  await expectPixels(page, 'a stroke in one batch, where it began', [[490, 192, 14]]);
  await page.waitForTimeout(100);
  const stroked = await shownPicture(page, box);
  if ([...stroked.subarray((202 * W + 500) * 3, (202 * W + 500) * 3 + 3)].join() !== ended)
    fail('a stroke in one batch painted where it ended');
  await page.keyboard.press('Control+q');
  await page.waitForFunction(() => window.flimmerkin.ended && window.flimmerkin.ended.status === 0, null,
                             { timeout: 3000 }).catch(() => fail('Ctrl-Q did not end the program'));

  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('browser test passed');
})().catch((e) => fail(e.stack || String(e)));
