// A new version of the site in headless Chromium, as a user meets it: the
// page opened once (its service worker keeps the site), then the site
// replaced on the server by a new version, then the tab closed and the page
// opened again. That next start has to run the new version's files, keep
// them for starts without the network and drop the old ones.
//
//   node update_test.js URL SITE
//
// SITE is the served copy of the site, which the test changes.
'use strict';
const fs = require('fs');
const path = require('path');
const { launchChromium } = require('./chromium');
const { fail, step } = require('./support');

const [url, site] = process.argv.slice(2);

async function open(context, what) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 })
    .catch(() => fail(`${what}: the page does not start`));
  return page;
}
// The page's own mark of its version (none in the first), and the stores
// of kept files.
const seen = (page) => page.evaluate(async () => ({ mark: window.siteMark || null, stores: await caches.keys() }));
const versionOf = (text) => (text.match(/const VERSION = '([^']*)'/) || fail('sw.js names no version'))[1];

(async () => {
  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const problems = [];
  context.on('page', (p) => p.on('pageerror', (e) => problems.push(e.message)));

  step('the first visit');
  let page = await open(context, 'the first visit');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const swPath = path.join(site, 'sw.js');
  const oldVersion = versionOf(fs.readFileSync(swPath, 'utf8'));
  const first = await seen(page);
  if (first.stores.join() !== `flimmerkin-${oldVersion}`) fail(`after the first visit the stores are ${first.stores}`);
  await page.close();

  step('a new version on the server');
  // A file of the site changed, and the worker with the new version's name,
  // as a build of the changed site makes it.
  fs.appendFileSync(path.join(site, 'main.js'), "\nwindow.siteMark = 'second';\n");
  const newVersion = 'second-' + oldVersion;
  fs.writeFileSync(swPath, fs.readFileSync(swPath, 'utf8').replace(oldVersion, newVersion));

  step('the next start');
  page = await open(context, 'the next start');
  if ((await seen(page)).mark !== 'second') fail('the next start after a new version still runs the old files');

  step('the new version kept, the old one dropped');
  // The browser looks for a new worker a moment after the start; it takes
  // over once it has kept the new files.
  const wanted = `flimmerkin-${newVersion}`;
  for (const deadline = Date.now() + 15000; (await seen(page)).stores.join() !== wanted;) {
    if (Date.now() > deadline) fail(`the stores stay ${(await seen(page)).stores} after the update`);
    await page.waitForTimeout(200);
  }
  await page.close();
  await context.setOffline(true);
  page = await open(context, 'a start without the network after the update');
  if ((await seen(page)).mark !== 'second') fail('without the network the page starts the old version');

  if (problems.length) fail('the page reported: ' + problems.join('; '));
  await browser.close();
  console.log('update test passed');
})().catch((e) => fail(e.stack || String(e)));
