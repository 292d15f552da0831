// Drives Chromium through the engines' own loaders (see engines_test.sh):
// Phaser reads the sheets written with --names '{index}', PixiJS the one
// with its default names, padding, border and scale. Node.js 18 or newer.
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const base = process.argv[2];
const tags = ['WALK', 'RUN', 'WALK-2'];
const delay = 80;

// Where frame k of a sheet lies, computed here from its options.
function cell(k, { columns = 24, padding = 0, border = 0, scale = 1 } = {}) {
  const w = 48 * scale, h = 47 * scale;
  return { x: border + (k % columns) * (w + padding), y: border + Math.floor(k / columns) * (h + padding), w, h };
}

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
}

async function withPage(browser, engine, run, arg) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') messages.push(m.text()); });
  page.on('pageerror', (e) => messages.push(String(e)));
  await page.goto(`${base}/engines.html`);
  await page.addScriptTag({ url: `${base}/${engine}` });
  const result = await page.evaluate(run, arg);
  await page.close();
  return { result, messages };
}

// Phaser: load.aseprite, createFromAseprite, then a sprite stepped through
// each animation frame by frame. Runs in the page.
function phaserRun(sheet) {
  return new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('Phaser did not create its scene')), 10000);
    new Phaser.Game({
      type: Phaser.HEADLESS, width: 64, height: 64, banner: false, audio: { noAudio: true },
      scene: {
        preload() { this.load.aseprite('clips', `${sheet}.png`, `${sheet}.json`); },
        create() {
          const anims = this.anims.createFromAseprite('clips');
          const sprite = this.add.sprite(0, 0, 'clips');
          resolve(anims.map((a) => {
            sprite.play(a.key);
            const played = [];
            for (let i = 0; i < a.frames.length; ++i) {
              const f = sprite.anims.currentFrame;
              played.push({ x: f.frame.cutX, y: f.frame.cutY, w: f.frame.cutWidth, h: f.frame.cutHeight,
                            duration: f.duration });
              sprite.anims.nextFrame();
            }
            return { key: a.key, played };
          }));
        },
      },
    });
  });
}

async function main() {
  const chrome = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({
    executablePath: chrome,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    for (const sheet of ['phaser-hash', 'phaser-array']) {
      const { result, messages } = await withPage(browser, 'phaser.min.js', phaserRun, sheet);
      check(messages.length === 0, `${sheet}: Phaser said ${JSON.stringify(messages)}`);
      check(JSON.stringify(result.map((a) => a.key)) === JSON.stringify(tags),
            `${sheet}: animations ${JSON.stringify(result.map((a) => a.key))}, not ${JSON.stringify(tags)}`);
      result.forEach((a, t) => {
        check(a.played.length === 8, `${sheet}: ${a.key} has ${a.played.length} frames`);
        a.played.forEach((f, j) => {
          const want = cell(8 * t + j);
          check(f.x === want.x && f.y === want.y && f.w === want.w && f.h === want.h && f.duration === delay,
                `${sheet}: ${a.key} frame ${j + 1} is ${JSON.stringify(f)}, not ${JSON.stringify(want)}`);
        });
      });
      console.log(`${sheet}: Phaser plays ${result.map((a) => `${a.key} (${a.played.length})`).join(', ')}`);
    }

    const layout = { columns: 5, padding: 2, border: 3, scale: 2 };
    const { result, messages } = await withPage(browser, 'pixi.min.js', async () => {
      const sheet = await PIXI.Assets.load('pixi.json');
      const out = {};
      for (const [key, textures] of Object.entries(sheet.animations)) {
        const sprite = new PIXI.AnimatedSprite(textures);
        out[key] = textures.map((_, i) => {
          sprite.gotoAndStop(i);
          // PixiJS takes meta.scale as the sheet's resolution: a frame's
          // place in the picture is its frame times that.
          const f = sprite.texture.frame, r = sprite.texture.source.resolution;
          return { x: f.x * r, y: f.y * r, w: f.width * r, h: f.height * r };
        });
      }
      return out;
    });
    check(messages.length === 0, `pixi: PixiJS said ${JSON.stringify(messages)}`);
    check(JSON.stringify(Object.keys(result)) === JSON.stringify(tags),
          `pixi: animations ${JSON.stringify(Object.keys(result))}, not ${JSON.stringify(tags)}`);
    tags.forEach((tag, t) => {
      const frames = result[tag] || [];
      check(frames.length === 8, `pixi: ${tag} has ${frames.length} frames`);
      frames.forEach((f, j) => {
        const want = cell(8 * t + j, layout);
        check(JSON.stringify(f) === JSON.stringify(want),
              `pixi: ${tag} frame ${j + 1} is ${JSON.stringify(f)}, not ${JSON.stringify(want)}`);
      });
    });
    console.log(`pixi: PixiJS plays ${Object.entries(result).map(([k, v]) => `${k} (${v.length})`).join(', ')}`);
  } finally {
    await browser.close();
  }
  if (failures.length) {
    for (const f of failures) console.error(`FAIL ${f}`);
    process.exit(1);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
