// Pictures brought into the page as clips, against flimmerk-clip import of
// the same files with the same options, in headless Chromium. A table of
// files and import options (none, a scale or columns given rightly and
// wrongly, --nearest and --transparent for a picture with a colour near one
// of the 16 and a clear pixel, a value of each option that import does not
// take): where import writes a clip, the page brings in exactly its bytes;
// where it refuses, the page says import's own words and keeps nothing.
// The options apply to files dropped onto the page as to the picker's.
//
//   node import_test.js URL EXPECTED_DIR scaled_picture flimmerk-clip
//
// EXPECTED_DIR holds a clip of the editor, WEB.CLI.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { launchChromium } = require('./chromium');
const { fail, step, scratchFolder } = require('./support');

const [url, expectedDir, , clipProgram] = process.argv.slice(2);

const scratch = scratchFolder('import-');
fs.copyFileSync(path.join(expectedDir, 'WEB.CLI'), path.join(scratch, 'WEB.CLI'));
const converter = (...args) => execFileSync(clipProgram, args, { cwd: scratch });
const inScratch = (name) => path.join(scratch, name);

// The command line's words for import options.
function optionArguments({ columns, scale, nearest, transparent }) {
  return [...(columns ? ['--columns', columns] : []), ...(scale ? ['--scale', scale] : []),
          ...(nearest ? ['--nearest'] : []), ...(transparent ? ['--transparent', transparent] : [])];
}

// The page's status once it has told of the files just given to it, by its
// picker or dropped onto it.
async function bringIn(page, files, drop) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  if (drop) {
    const data = files.map((name) => ({ name, bytes: fs.readFileSync(inScratch(name)).toString('base64') }));
    await page.evaluate((data) => {
      const dropped = new DataTransfer();
      for (const { name, bytes } of data)
        dropped.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
    }, data);
  } else {
    await page.setInputFiles('#bring', files.map(inScratch));
  }
  await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 10000 })
    .catch(() => fail(`bringing ${files.join(', ')} in told nothing`));
  await page.evaluate(() => window.flimmerkin.saved());
  return page.textContent('#status');
}

// Sheets in a row drawn by the browser: all colour 0 but the pixels given,
// as [x, y, CSS colour, or null for a clear one].
async function drawSheet(page, name, pixels) {
  const png = await page.evaluate(async (pixels) => {
    const c = new OffscreenCanvas(384, 47), g = c.getContext('2d');
    g.fillStyle = '#000000';
    g.fillRect(0, 0, 384, 47);
    for (const [x, y, colour] of pixels) {
      if (colour === null) {
        g.clearRect(x, y, 1, 1);
      } else {
        g.fillStyle = colour;
        g.fillRect(x, y, 1, 1);
      }
    }
    return Array.from(new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer()));
  }, pixels);
  fs.writeFileSync(inScratch(name), Buffer.from(png));
}

(async () => {
  converter('sheet', 'WEB.CLI', '-o', 'SHEET.png', '--scale', '2', '--columns', '3');
  converter('frames', 'WEB.CLI', '-o', 'FR_{frame}.png');
  converter('gif', 'WEB.CLI', '-o', 'ANIM.gif', '--scale', '3');
  const frames = [1, 2, 3, 4, 5, 6, 7, 8].map((k) => `FR_${k}.png`);

  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('dialog', (d) => { problems.push(`asked "${d.message()}"`); d.dismiss(); });
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });

  // A colour not of the 16; a colour near red (4) in frame 1 and a clear
  // pixel in frame 2.
  await drawSheet(page, 'BAD.png', [[100, 9, '#123456']]);
  await drawSheet(page, 'ODD.png', [[10, 5, '#a80402'], [60, 7, null]]);

  // clip: what the page names the clip it makes; refused: a word that
  // import's refusal must hold, so that neither side refuses for another
  // reason.
  const cases = [
    { files: ['SHEET.png'], clip: 'SHEET.CLI' },
    // Given out of order: frames go by their names.
    { files: [...frames.slice(4), ...frames.slice(0, 4)], clip: 'FR.CLI' },
    { files: ['ANIM.gif'], clip: 'ANIM.CLI' },
    { files: ['BAD.png'], refused: '#123456' },
    { files: ['SHEET.png'], options: { scale: '2' }, clip: 'SHEET.CLI' },
    { files: ['SHEET.png'], options: { scale: '3' }, refused: 'times 3' },
    { files: ['SHEET.png'], options: { columns: '3' }, clip: 'SHEET.CLI' },
    { files: ['SHEET.png'], options: { columns: '4' }, refused: '--columns 4' },
    { files: ['ANIM.gif'], options: { scale: '3' }, clip: 'ANIM.CLI', drop: true },
    // The GIF's screen is beyond what --scale 2 reads.
    { files: ['ANIM.gif'], options: { scale: '2' }, refused: 'not a readable GIF' },
    { files: ['ANIM.gif'], options: { columns: '3' }, refused: 'single sheet' },
    { files: ['ODD.png'], refused: '#A80402' },
    { files: ['ODD.png'], options: { nearest: true }, refused: 'alpha 0' },
    { files: ['ODD.png'], options: { transparent: '5' }, refused: '#A80402' },
    { files: ['ODD.png'], options: { nearest: true, transparent: '5' }, clip: 'ODD.CLI', drop: true },
    { files: ['SHEET.png'], options: { columns: '1001' }, refused: '1000' },
    { files: ['SHEET.png'], options: { scale: '0' }, refused: '16' },
    { files: ['SHEET.png'], options: { scale: '+2' }, refused: '16' },
    { files: ['ODD.png'], options: { nearest: true, transparent: '16' }, refused: '15' },
  ];
  await page.click('#import-options summary');
  for (const { files, options = {}, clip, refused, drop } of cases) {
    const what = [files.length > 1 ? `${files[0]} and the others` : files[0], ...optionArguments(options)].join(' ');
    await page.fill('#import-columns', options.columns || '');
    await page.fill('#import-scale', options.scale || '');
    await page.fill('#import-transparent', options.transparent || '');
    await page.setChecked('#import-nearest', !!options.nearest);
    const before = await page.evaluate(() => window.flimmerkin.work().readdir('/work'));
    const told = await bringIn(page, files, drop);
    const ran = spawnSync(clipProgram, ['import', ...(files.length > 1 ? frames : files), '-o', 'want.cli',
                                        ...optionArguments(options)], { cwd: scratch, encoding: 'utf8' });
    if (clip) {
      if (ran.status !== 0) fail(`${what}: flimmerk-clip import said "${ran.stderr}"`);
      if (!told.includes(`brought in as ${clip}`)) fail(`${what}: the page says "${told}"`);
      const want = fs.readFileSync(inScratch('want.cli'));
      const got = Buffer.from(await page.evaluate((name) => {
        const work = window.flimmerkin.work(), bytes = Array.from(work.readFile(name));
        work.unlink(name);
        return bytes;
      }, '/work/' + clip));
      if (!got.equals(want))
        fail(`${what}: ${got.length} bytes unlike the ${want.length} flimmerk-clip import writes`);
      step(`${what}: the ${want.length} bytes of flimmerk-clip import`);
    } else {
      // The program's name and its advice to read the help are the command line's, not the refusal's.
      const message = ran.stderr.split('\n')[0].replace(/^flimmerk-clip: /, '');
      if (ran.status === 0 || !message.includes(refused)) fail(`${what}: flimmerk-clip import said "${ran.stderr}"`);
      if (!told.includes(`was not brought in: ${message}`))
        fail(`${what}: the page says "${told}", flimmerk-clip import "${message}"`);
      const after = await page.evaluate(() => window.flimmerkin.work().readdir('/work'));
      if (after.length !== before.length) fail(`${what}: refused, and yet the work folder changed`);
      step(`${what}: refused as import refuses it`);
    }
  }

  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('import test passed');
})().catch((e) => fail(e.stack || String(e)));
