// The page's pictures of a clip against flimmerk-clip's of the same clip and
// options, in headless Chromium: the GIF (every frame, its delay and its
// plays), the PNG sheets (in a row and in grids) and the frame PNGs of the
// zip decoded by the browser and compared pixel for pixel, with a colour
// written clear too, and the atlas JSON, array and hash, as a whole; the delay the pictures start with is
// the editor's Frame Delay, and the options are typed as a user types them.
//
//   node export_test.js URL EXPECTED_DIR scaled_picture flimmerk-clip
//
// EXPECTED_DIR holds a clip of the editor, WEB.CLI.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchChromium } = require('./chromium');
const { fail, step, scratchFolder } = require('./support');

const [url, expectedDir, , clipProgram] = process.argv.slice(2);

const scratch = scratchFolder('export-');
const clip = path.join(scratch, 'WEB.CLI');
fs.copyFileSync(path.join(expectedDir, 'WEB.CLI'), clip);
const converter = (...args) => execFileSync(clipProgram, args, { cwd: scratch });

// Pictures decoded by the browser: each as { w, h, rgba (base64) }; a GIF's
// frames through ImageDecoder, with their durations (ms) and its plays.
async function decode(page, bytes, type) {
  return page.evaluate(async ({ data, type }) => {
    const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const pixelsOf = (source, w, h) => {
      const c = new OffscreenCanvas(w, h);
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0);
      const d = g.getImageData(0, 0, w, h).data;
      let s = '';
      for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
      return btoa(s);
    };
    const decoder = new ImageDecoder({ data: raw, type });
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    const frames = [];
    for (let k = 0; k < track.frameCount; k++) {
      const { image } = await decoder.decode({ frameIndex: k });
      frames.push({ w: image.displayWidth, h: image.displayHeight, rgba: pixelsOf(image, image.displayWidth,
                    image.displayHeight), ms: image.duration / 1000 });
      image.close();
    }
    return { frames, plays: track.repetitionCount };
  }, { data: Buffer.from(bytes).toString('base64'), type });
}

function samePictures(what, got, want) {
  if (got.frames.length !== want.frames.length)
    fail(`${what}: ${got.frames.length} pictures, flimmerk-clip's ${want.frames.length}`);
  got.frames.forEach((g, k) => {
    const w = want.frames[k];
    if (g.w !== w.w || g.h !== w.h) fail(`${what} ${k + 1}: ${g.w}x${g.h}, flimmerk-clip's ${w.w}x${w.h}`);
    if (g.rgba !== w.rgba) fail(`${what} ${k + 1}: the pixels differ from flimmerk-clip's`);
    if (g.ms !== w.ms) fail(`${what} ${k + 1}: shown ${g.ms} ms, flimmerk-clip's ${w.ms} ms`);
  });
  if (got.plays !== want.plays) fail(`${what}: plays ${got.plays} more times, flimmerk-clip's ${want.plays}`);
}

async function take(page, item, kind) {
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 5000 })
      .catch(async () => fail(`no ${kind} came; the page says "${await page.textContent('#status')}"`)),
    item.locator(`button[data-kind="${kind}"]`).click()]);
  return fs.readFileSync(await download.path());
}

(async () => {
  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });

  // Out of the title, for the editor's Frame Delay.
  await page.keyboard.press('Shift');
  await page.waitForTimeout(300);

  step('a clip brought in');
  await page.setInputFiles('#bring', clip);
  await page.evaluate(() => window.flimmerkin.saved());
  const item = page.locator('#clips li', { hasText: 'WEB.CLI' });
  await item.locator('details.export summary').click();
  await item.locator('input[title="the scale"]').fill('3');
  await item.locator('input[title="the delay"]').fill('40');
  await item.locator('input[title^="the number of plays"]').fill('2');

  step('the GIF');
  const gif = await take(page, item, 'gif');
  converter('gif', 'WEB.CLI', '-o', 'WEB.gif', '--scale', '3', '--delay', '40', '--loop', '2');
  samePictures('GIF frame', await decode(page, gif, 'image/gif'),
               await decode(page, fs.readFileSync(path.join(scratch, 'WEB.gif')), 'image/gif'));

  step('the frames in a zip');
  const zip = await take(page, item, 'frames');
  const files = await page.evaluate((data) => {
    const all = fflate.unzipSync(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    const out = {};
    for (const [name, bytes] of Object.entries(all)) out[name] = btoa(String.fromCharCode(...bytes));
    return out;
  }, zip.toString('base64'));
  converter('frames', 'WEB.CLI', '-o', 'WEB_{frame}.png', '--scale', '3');
  const names = Object.keys(files).sort();
  const wanted = [1, 2, 3, 4, 5, 6, 7, 8].map((k) => `WEB_${k}.png`);
  if (names.join() !== wanted.sort().join()) fail(`the zip holds ${names.join(', ')}`);
  for (const name of names)
    samePictures(name, await decode(page, Buffer.from(files[name], 'base64'), 'image/png'),
                 await decode(page, fs.readFileSync(path.join(scratch, name)), 'image/png'));

  // A colour written clear: the GIF's transparent index, cleared frame by
  // frame, and the sheet's spare cell clear too, as flimmerk-clip writes
  // them with --transparent; the colour is one the first frame holds.
  step('a colour written clear');
  const colour = String(JSON.parse(converter('info', 'WEB.CLI', '--json').toString()).frames[0].colours[0]);
  const clearPixels = (decoded) => decoded.frames.map((f) => {
    const rgba = Buffer.from(f.rgba, 'base64');
    let n = 0;
    for (let i = 3; i < rgba.length; i += 4) if (rgba[i] === 0) ++n;
    return n;
  });
  await item.locator('input[title^="the colour written clear"]').fill(colour);
  const clearGif = await decode(page, await take(page, item, 'gif'), 'image/gif');
  converter('gif', 'WEB.CLI', '-o', 'CLEAR.gif', '--scale', '3', '--delay', '40', '--loop', '2',
            '--transparent', colour);
  samePictures('clear GIF frame', clearGif,
               await decode(page, fs.readFileSync(path.join(scratch, 'CLEAR.gif')), 'image/gif'));
  if (clearPixels(clearGif)[0] === 0) fail(`colour ${colour} clear: the GIF's first frame has no clear pixel`);
  await item.locator('input[title="the columns of the sheet"]').fill('3');
  const clearSheet = await decode(page, await take(page, item, 'sheet'), 'image/png');
  converter('sheet', 'WEB.CLI', '-o', 'CLEAR.png', '--scale', '3', '--columns', '3', '--transparent', colour);
  samePictures('clear sheet', clearSheet,
               await decode(page, fs.readFileSync(path.join(scratch, 'CLEAR.png')), 'image/png'));
  // The spare ninth cell alone is 144x141 pixels.
  if (clearPixels(clearSheet)[0] < 144 * 141) fail(`colour ${colour} clear: the sheet's spare cell is not clear`);
  await item.locator('input[title^="the colour written clear"]').fill('');
  await item.locator('input[title="the columns of the sheet"]').fill('');

  // The sheet and its atlas for sets of options: the editor's Frame Delay
  // changed first (Frame Delay plays each frame its idle steps of 1 ms, the
  // whole part of the value), or the delay typed over the one it starts with.
  const sheets = [
    { frameDelay: null, ms: 100, columns: '', format: 'json-hash', scale: '1' },
    { frameDelay: '40', ms: 40, columns: '3', format: 'json-array', scale: '2' },
    { frameDelay: '7.5', ms: 7, columns: '1000', format: 'json-hash', scale: '3' },
    { frameDelay: '250', ms: 250, typedDelay: '65', columns: '1', format: 'json-array', scale: '1' },
  ];
  const summary = item.locator('details.export summary');
  const typeInto = async (title, text) => {
    await item.locator(`input[title="${title}"]`).click();
    await page.keyboard.press('Control+A');
    if (text) await page.keyboard.type(text);
    else await page.keyboard.press('Backspace');
  };
  for (const o of sheets) {
    const what = `the sheet of columns '${o.columns}', ${o.format}, scale ${o.scale}`;
    step(what);
    if (await item.locator('details.export').getAttribute('open') !== null) await summary.click();
    if (o.frameDelay) {
      await page.keyboard.press('d');
      await page.waitForTimeout(50);
      await page.keyboard.type(o.frameDelay);
      await page.keyboard.press('Enter');
      await page.waitForTimeout(100);
    }
    await summary.click();
    await page.waitForTimeout(50);
    const starts = await item.locator('input[title="the delay"]').inputValue();
    if (starts !== String(o.ms))
      fail(`${what}: the delay starts at ${starts} ms, with the editor's Frame Delay at ${o.frameDelay || 100}`);
    if (o.typedDelay) await typeInto('the delay', o.typedDelay);
    await typeInto('the scale', o.scale);
    await typeInto('the columns of the sheet', o.columns);
    await item.locator('select[title="the atlas format"]').selectOption(o.format);
    const ours = JSON.parse((await take(page, item, 'atlas')).toString());
    const sheet = await take(page, item, 'sheet');
    converter('sheet', 'WEB.CLI', '-o', 'WEB.png', '--data', 'WEB.json', '--scale', o.scale, '--format', o.format,
              '--delay', o.typedDelay || String(o.ms), ...(o.columns ? ['--columns', o.columns] : []));
    samePictures(what, await decode(page, sheet, 'image/png'),
                 await decode(page, fs.readFileSync(path.join(scratch, 'WEB.png')), 'image/png'));
    // The whole document, in its order; the page names itself as the app.
    const theirs = JSON.parse(fs.readFileSync(path.join(scratch, 'WEB.json'), 'utf8'));
    const want = JSON.stringify({ ...theirs, meta: { ...theirs.meta, app: ours.meta.app, version: ours.meta.version } });
    const got = JSON.stringify(ours);
    if (got !== want) {
      let at = 0;
      while (got[at] === want[at]) at++;
      fail(`${what}: the atlas differs from flimmerk-clip's at ...${got.slice(Math.max(0, at - 80), at + 80)}... ` +
           `against ...${want.slice(Math.max(0, at - 80), at + 80)}...`);
    }
  }

  // Columns flimmerk-clip refuses make no sheet, and the page says why.
  step('columns out of range or not whole');
  for (const columns of ['0', '1001', '2.5']) {
    let came = false;
    const seen = () => { came = true; };
    page.on('download', seen);
    await typeInto('the columns of the sheet', columns);
    await item.locator('button[data-kind="sheet"]').click();
    await page.waitForTimeout(300);
    page.off('download', seen);
    const said = await page.textContent('#status');
    if (came || !said.includes(`from 1 to 1000, not '${columns}'`)) fail(`columns ${columns}: ${came ? 'a sheet came' : 'no sheet'}, ` +
                                                     `and the page says "${said}"`);
  }

  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('export test passed');
})().catch((e) => fail(e.stack || String(e)));
