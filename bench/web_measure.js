// The editor's web page measured in headless Chromium: time from navigation
// to the title picture (beside an empty page's one canvas), the frame period of playback at delays 100, 40 and 17
// against the calibrated delay x 1 ms, the browser's CPU while the editor
// idles, and the time from a pointer event to the picture that shows it.
// Run by bench/web_measure.sh, which builds the page and the clip it plays.
//
//   node web_measure.js URL EMPTY_URL CLIP
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const { launchChromium } = require('../tests/hosts/web/chromium');

const [url, empty, clip] = process.argv.slice(2);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, n = 2) => x.toFixed(n);

// CPU time (ms) of each process in the tree under root, from /proc.
function cpuTimes(root) {
  const tick = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
  const children = new Map();
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (!children.has(f[1])) children.set(f[1], []);
      children.get(f[1]).push(pid);
      times.set(pid, (Number(f[11]) + Number(f[12])) * tick);
    } catch (e) { /* gone meanwhile */ }
  }
  const tree = new Map();
  const todo = [String(root)];
  while (todo.length) {
    const pid = todo.pop();
    tree.set(pid, times.get(pid) || 0);
    todo.push(...(children.get(pid) || []));
  }
  return tree;
}

// The browser this script started: its child whose name says so.
function browserPid() {
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const parent = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      if (Number(parent) === process.pid && /chrom/.test(stat.slice(stat.indexOf('('), stat.lastIndexOf(')'))))
        return Number(pid);
    } catch (e) { /* gone meanwhile */ }
  }
  throw new Error('no browser among the children of this script');
}

async function idleCpu(page, seconds) {
  const pid = browserPid();
  const before = cpuTimes(pid);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = cpuTimes(pid);
  // Processes that ended meanwhile take their time with them: only what
  // the processes there at the end spent counts. The tab is its renderer;
  // the browser's own pages (its top-chrome WebUI) have others.
  let all = 0, tab = 0;
  for (const [p, t] of after) {
    const used = t - (before.get(p) || 0);
    all += used;
    const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
    if (cmd.includes('--type=renderer') && !cmd.includes('--top-chrome-webui')) tab += used;
  }
  const ms = Date.now() - t0;
  return `tab ${fixed((tab / ms) * 100)}%, whole browser ${fixed((all / ms) * 100)}% of a core`;
}

async function pictureBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
}

async function moveTo(page, x, y) {
  const b = await pictureBox(page);
  await page.mouse.move(b.x + ((x + 0.5) * b.w) / 640, b.y + ((y + 0.5) * b.h) / 350);
}

async function command(page, key, text) {
  await page.keyboard.press(key);
  await page.waitForTimeout(50);
  if (text !== undefined) {
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(100);
  }
}

(async () => {
  const browser = await launchChromium();
  let context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
  let page;

  // The time from navigation to the first picture: the page's title, as
  // built (the program compiled as it streams in); the same with the
  // program compiled from its whole bytes (without instantiateStreaming,
  // which the program's loader then does without); and an empty page that
  // paints one canvas of the picture's size.
  const starts = [
    ['the title picture', url, () => window.flimmerkin && window.flimmerkin.presents > 0 && window.flimmerkin.firstPresent],
    ['the title picture, compiled from the whole file', url, () => window.flimmerkin && window.flimmerkin.presents > 0 &&
      window.flimmerkin.firstPresent, () => { delete WebAssembly.instantiateStreaming; }],
    ['an empty page\'s one canvas', empty, () => window.painted],
  ];
  for (const [what, address, shown, before] of starts) {
    const loads = [];
    for (let i = 0; i < 9; i++) {
      if (page) await page.close();
      page = await context.newPage();
      if (before) await page.addInitScript(before);
      await page.goto(address);
      loads.push(await (await page.waitForFunction(shown)).jsonValue());
    }
    console.log(`navigation to ${what}: median ${fixed(median(loads), 1)} ms, ` +
                `${fixed(Math.min(...loads), 1)}-${fixed(Math.max(...loads), 1)} ms over ${loads.length} loads`);
  }

  // CPU is measured on a browser with this one page.
  await context.close();
  context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
  page = await context.newPage();
  await page.goto('about:blank');
  await page.waitForTimeout(2000);
  console.log(`an empty page, for comparison, 10 s: ${await idleCpu(page, 10)}`);
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0);
  // The browser compiles the program once more, optimised, in the first
  // seconds; the title ends by itself after ten.
  await page.waitForTimeout(3000);
  console.log(`title screen, 5 s: ${await idleCpu(page, 5)}`);
  await moveTo(page, 201, 151);
  await page.keyboard.press('Shift');
  await page.waitForTimeout(2000);
  // Its first seconds still hold the browser's work on code that ran for the
  // first time (the optimising compile among it); then it rests.
  console.log(`editor screen, its first 10 s: ${await idleCpu(page, 10)}`);
  console.log(`editor screen, idle, the next 20 s: ${await idleCpu(page, 20)}`);

  // A pointer event to the first picture shown after it.
  const lags = [];
  for (let i = 0; i < 30; i++) {
    const b = await pictureBox(page);
    await page.evaluate(() => {
      window.addEventListener('pointermove', () => { window.movedAt = performance.now(); },
                              { capture: true, once: true });
    });
    await page.mouse.move(b.x + ((100 + 7 * i + 0.5) * b.w) / 640, b.y + ((150 + 0.5) * b.h) / 350);
    await page.waitForFunction(() => window.flimmerkin.lastPresent > window.movedAt);
    lags.push(await page.evaluate(() => window.flimmerkin.lastPresent - window.movedAt));
    await page.waitForTimeout(40 + 13 * (i % 5));
  }
  console.log(`pointer event to picture: median ${fixed(median(lags))} ms, max ${fixed(Math.max(...lags))} ms`);

  // Playback of a clip whose eight frames all differ.
  await page.setInputFiles('#bring', clip);
  await page.evaluate(() => window.flimmerkin.saved());
  await command(page, 'l', 'EIGHT');
  for (const delay of [100, 40, 17]) {
    await command(page, 'd', String(delay));
    await page.evaluate(() => { window.flimmerkin.presentLog = []; });
    await command(page, 'a');
    await page.waitForTimeout(Math.max(3000, delay * 120));
    const log = await page.evaluate(() => { const l = window.flimmerkin.presentLog; window.flimmerkin.presentLog = null; return l; });
    await command(page, 'x');
    await page.waitForTimeout(1000 + delay * 8);
    // The first pictures belong to the start of playback.
    const times = log.slice(3);
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    const period = (times[times.length - 1] - times[0]) / gaps.length;
    const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
    const sd = Math.sqrt(gaps.reduce((a, g) => a + (g - mean) ** 2, 0) / gaps.length);
    console.log(`playback at delay ${delay}: period ${fixed(period, 3)} ms, off by ` +
                `${(period / delay - 1) * 100 >= 0 ? '+' : ''}${fixed((period / delay - 1) * 100)}%, ` +
                `jitter ${fixed(sd)} / ${fixed(Math.max(...gaps.map((g) => Math.abs(g - period))))} ms ` +
                `(stddev / max) over ${gaps.length} frames`);
  }
  await browser.close();
})().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
