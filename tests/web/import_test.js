// Pictures brought into the page as clips, against flimmerk-clip import of
// the same files, in headless Chromium: a PNG sheet (scaled, in a grid with
// a spare cell), 8 frame PNGs and a GIF that flimmerk-clip made from the
// editor's clip each come in as exactly the bytes import writes; a sheet
// with a colour not of the 16 is refused with import's own words.
//
//   node import_test.js URL EXPECTED_DIR scaled_picture flimmerk-clip
//
// EXPECTED_DIR holds a clip of the editor, WEB.CLI.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { launchChromium } = require('./chromium');
const { fail, scratchFolder } = require('./support');

const [url, expectedDir, , clipProgram] = process.argv.slice(2);

const scratch = scratchFolder('import-');
fs.copyFileSync(path.join(expectedDir, 'WEB.CLI'), path.join(scratch, 'WEB.CLI'));
const converter = (...args) => execFileSync(clipProgram, args, { cwd: scratch });
const inScratch = (name) => path.join(scratch, name);

// The page's status once it has told of the files just given to its picker.
async function bringIn(page, files) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await page.setInputFiles('#bring', files.map(inScratch));
  await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 10000 })
    .catch(() => fail(`bringing ${files.join(', ')} in told nothing`));
  await page.evaluate(() => window.flimmerkin.saved());
  return page.textContent('#status');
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

  const cases = [
    { files: ['SHEET.png'], clip: 'SHEET.CLI' },
    // Given out of order: frames go by their names.
    { files: [...frames.slice(4), ...frames.slice(0, 4)], clip: 'FR.CLI' },
    { files: ['ANIM.gif'], clip: 'ANIM.CLI' },
  ];
  for (const { files, clip } of cases) {
    const told = await bringIn(page, files);
    if (!told.includes(`brought in as ${clip}`)) fail(`${files[0]}: the page says "${told}"`);
    converter('import', ...(files.length > 1 ? frames : files), '-o', 'want.cli');
    const want = fs.readFileSync(inScratch('want.cli'));
    const got = Buffer.from(await page.evaluate((name) => Array.from(window.flimmerkin.work().readFile(name)),
                                                '/work/' + clip));
    if (!got.equals(want))
      fail(`${clip} from ${files[0]}: ${got.length} bytes unlike the ${want.length} flimmerk-clip import writes`);
    console.log(`${clip}: the ${want.length} bytes of flimmerk-clip import`);
  }

  // A sheet in a row, all colour 0 but one pixel of a colour no clip has.
  const bad = await page.evaluate(async () => {
    const c = new OffscreenCanvas(384, 47), g = c.getContext('2d');
    g.fillStyle = '#000000';
    g.fillRect(0, 0, 384, 47);
    g.fillStyle = '#123456';
    g.fillRect(100, 9, 1, 1);
    return Array.from(new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer()));
  });
  fs.writeFileSync(inScratch('BAD.png'), Buffer.from(bad));
  const refused = spawnSync(clipProgram, ['import', 'BAD.png', '-o', 'bad.cli'], { cwd: scratch, encoding: 'utf8' });
  const message = refused.stderr.trim().replace(/^flimmerk-clip: /, '');
  if (refused.status !== 1 || !message.includes('#123456')) fail(`flimmerk-clip import said "${refused.stderr}"`);
  const told = await bringIn(page, ['BAD.png']);
  if (!told.includes(message)) fail(`BAD.png: the page says "${told}", flimmerk-clip import "${message}"`);
  const kept = await page.evaluate(() => window.flimmerkin.work().readdir('/work').filter((n) => /^BAD/i.test(n)));
  if (kept.length) fail(`a refused sheet left ${kept.join(', ')} in the work folder`);

  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('import test passed');
})().catch((e) => fail(e.stack || String(e)));
