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

async function withPage(context, engine, run, arg) {
  const page = await context.newPage();
  const messages = [];
  // Chromium's own notes on the software GL driver are no engine's word.
  page.on('console', (m) => {
    if ((m.type() === 'warning' || m.type() === 'error') && !/GL Driver Message/.test(m.text())) messages.push(m.text());
  });
  page.on('pageerror', (e) => messages.push(String(e)));
  await page.goto(`${base}/engines.html`);
  if (engine) await page.addScriptTag({ url: `${base}/${engine}` });
  const result = await page.evaluate(run, arg);
  await page.close();
  return { result, messages };
}

// Phaser: load.aseprite and createFromAseprite, or load.atlas and
// animations of the frames named 8t to 8t+7, then a sprite stepped through
// each animation frame by frame, and the alpha of the pixels asked for.
// Runs in the page.
function phaserRun({ sheet, loader, tags, alphaAt }) {
  return new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('Phaser did not create its scene')), 10000);
    new Phaser.Game({
      type: Phaser.HEADLESS, width: 64, height: 64, banner: false, audio: { noAudio: true },
      scene: {
        preload() { this.load[loader]('clips', `${sheet}.png`, `${sheet}.json`); },
        create() {
          const anims = loader === 'aseprite'
            ? this.anims.createFromAseprite('clips')
            : tags.map((key, t) => this.anims.create({
              key, frames: this.anims.generateFrameNames('clips', { start: 8 * t, end: 8 * t + 7 }),
            }));
          const sprite = this.add.sprite(0, 0, 'clips');
          const alphas = alphaAt.map(([x, y]) => this.textures.getPixelAlpha(x, y, 'clips', '__BASE'));
          resolve({ alphas, anims: anims.map((a) => {
            sprite.play(a.key);
            const played = [];
            for (let i = 0; i < a.frames.length; ++i) {
              const f = sprite.anims.currentFrame;
              played.push({ x: f.frame.cutX, y: f.frame.cutY, w: f.frame.cutWidth, h: f.frame.cutHeight,
                            duration: f.duration });
              sprite.anims.nextFrame();
            }
            return { key: a.key, played };
          }) });
        },
      },
    });
  });
}

// PixiJS: Assets.load of the JSON, an AnimatedSprite of each animation
// stepped through, and the alpha of the pixels asked for in the picture
// PixiJS holds. Runs in the page.
async function pixiRun({ sheet, alphaAt }) {
  const loaded = await PIXI.Assets.load(`${sheet}.json`);
  const out = {};
  let source = null;
  for (const [key, textures] of Object.entries(loaded.animations)) {
    if (textures.some((t) => !t)) {
      out[key] = textures.map((t) => t && 'texture');
      continue;
    }
    const sprite = new PIXI.AnimatedSprite(textures);
    out[key] = textures.map((_, i) => {
      sprite.gotoAndStop(i);
      // PixiJS takes meta.scale as the sheet's resolution: a frame's
      // place in the picture is its frame times that.
      const f = sprite.texture.frame, r = sprite.texture.source.resolution;
      source = sprite.texture.source.resource;
      return { x: f.x * r, y: f.y * r, w: f.width * r, h: f.height * r };
    });
  }
  if (!source) return { anims: out, alphas: [] };  // no animation had its textures
  const canvas = document.createElement('canvas');
  canvas.width = source.width;
  canvas.height = source.height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(source, 0, 0);
  const alphas = alphaAt.map(([x, y]) => context.getImageData(x, y, 1, 1).data[3]);
  return { anims: out, alphas };
}

// KAPLAY: loadAseprite, then each animation's first and last frame as a
// sprite plays it, and every frame's place in the picture. Runs in the page.
function kaplayRun(sheet) {
  return new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('KAPLAY did not load the sheet')), 10000);
    const canvas = document.createElement('canvas');
    document.body.appendChild(canvas);
    const k = kaplay({ canvas, width: 64, height: 64, global: false, background: [0, 0, 0] });
    k.loadAseprite('clips', `${sheet}.png`, `${sheet}.json`);
    k.onLoad(() => {
      const data = k.getSprite('clips').data;
      const w = data.tex.width, h = data.tex.height;
      const frames = data.frames.map((q) => ({ x: q.x * w, y: q.y * h, w: q.w * w, h: q.h * h }));
      const sprite = k.add([k.sprite('clips')]);
      const anims = Object.entries(data.anims).map(([key, a]) => {
        sprite.play(key);
        return { key, from: a.from, to: a.to, shown: sprite.frame };
      });
      resolve({ frames, anims });
    });
  });
}

// Chromium's own decoder (ImageDecoder) on an animation: each frame's RGBA
// against the PNG of the frame shown at its start (frame k starts at k
// times the delay: libwebp's encoder makes a run of like frames one frame of
// their whole time), the count of pixels that differ, the durations. Runs in
// the page.
async function animationRun({ file, type, frames, delay }) {
  const data = await (await fetch(file)).arrayBuffer();
  const decoder = new ImageDecoder({ data, type });
  await decoder.tracks.ready;
  const count = decoder.tracks.selectedTrack.frameCount;
  const rgba = (image, w, h) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    return context.getImageData(0, 0, w, h).data;
  };
  const out = { count, wrong: [], durations: [], clear: [], total: 0 };
  for (let k = 0; k < count && out.total < frames * delay; ++k) {
    const { image } = await decoder.decode({ frameIndex: k });
    const w = image.displayWidth, h = image.displayHeight;
    const got = rgba(image, w, h);
    out.durations.push(image.duration / 1000);
    image.close();
    const png = new Image();
    png.src = `frame${Math.round(out.total / delay)}.png`;
    out.total += out.durations[out.durations.length - 1];
    await png.decode();
    const want = rgba(png, w, h);
    let wrong = 0, clear = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (want[i + 3] === 0) ++clear;
      // A clear pixel's colour is no colour.
      const same = want[i + 3] === 0 ? got[i + 3] === 0
        : got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2] && got[i + 3] === want[i + 3];
      if (!same) ++wrong;
    }
    out.wrong.push(wrong);
    out.clear.push(clear);
  }
  return out;
}

async function main() {
  const chrome = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({
    executablePath: chrome,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const plain = {}, layout = { columns: 5, padding: 2, border: 3 };
  const expectPlays = (what, anims, frameLayout, durations) => {
    check(JSON.stringify(anims.map((a) => a.key)) === JSON.stringify(tags),
          `${what}: animations ${JSON.stringify(anims.map((a) => a.key))}, not ${JSON.stringify(tags)}`);
    anims.forEach((a, t) => {
      check(a.played.length === 8, `${what}: ${a.key} has ${a.played.length} frames`);
      a.played.forEach((f, j) => {
        const want = cell(8 * t + j, frameLayout);
        check(f && f.x === want.x && f.y === want.y && f.w === want.w && f.h === want.h &&
              (!durations || f.duration === delay),
              `${what}: ${a.key} frame ${j + 1} is ${JSON.stringify(f)}, not ${JSON.stringify(want)}`);
      });
    });
  };
  // The fixture's first frame: colour 9 at (0, 0), the background colour 7
  // at (1, 0); (0, 0) of the sheet is border.
  const alphaAt = [[3, 3], [4, 3], [0, 0]];
  // Each case in a page of its own; the pages share a context, whose cache
  // fetches and compiles each engine's script once, not once a case.
  const context = await browser.newContext();
  try {
    const phaserCases = [
      { sheet: 'phaser-hash', loader: 'aseprite' }, { sheet: 'phaser-array', loader: 'aseprite' },
      { sheet: 'default', loader: 'aseprite' }, { sheet: 'default', loader: 'atlas' },
      { sheet: 'hash', loader: 'aseprite' }, { sheet: 'hash', loader: 'atlas' },
      { sheet: 'clear', loader: 'aseprite', layout, alphas: [255, 0, 0] },
    ];
    for (const c of phaserCases) {
      const what = `${c.sheet} (Phaser ${c.loader})`;
      const { result, messages } = await withPage(context, 'phaser.min.js', phaserRun,
                                                  { sheet: c.sheet, loader: c.loader, tags, alphaAt });
      check(messages.length === 0, `${what}: Phaser said ${JSON.stringify(messages)}`);
      expectPlays(what, result.anims, c.layout || plain, c.loader === 'aseprite');
      if (c.alphas) check(JSON.stringify(result.alphas) === JSON.stringify(c.alphas),
                          `${what}: alphas ${JSON.stringify(result.alphas)}, not ${JSON.stringify(c.alphas)}`);
      console.log(`${what}: plays ${result.anims.map((a) => `${a.key} (${a.played.length})`).join(', ')}` +
                  (c.alphas ? `; alphas ${JSON.stringify(result.alphas)}` : ''));
    }

    const pixiCases = [
      { sheet: 'pixi', layout: { ...layout, scale: 2 } }, { sheet: 'default' }, { sheet: 'hash' },
      { sheet: 'named' }, { sheet: 'clear', layout, alphas: [255, 0, 0] },
    ];
    for (const c of pixiCases) {
      const what = `${c.sheet} (PixiJS)`;
      const { result, messages } = await withPage(context, 'pixi.min.js', pixiRun, { sheet: c.sheet, alphaAt });
      check(messages.length === 0, `${what}: PixiJS said ${JSON.stringify(messages)}`);
      expectPlays(what, Object.entries(result.anims).map(([key, played]) => ({ key, played })), c.layout || plain,
                  false);
      if (c.alphas) check(JSON.stringify(result.alphas) === JSON.stringify(c.alphas),
                          `${what}: alphas ${JSON.stringify(result.alphas)}, not ${JSON.stringify(c.alphas)}`);
      console.log(`${what}: plays ${Object.entries(result.anims).map(([k, v]) => `${k} (${v.length})`).join(', ')}` +
                  (c.alphas ? `; alphas ${JSON.stringify(result.alphas)}` : ''));
    }

    for (const sheet of ['default', 'named']) {
      const what = `${sheet} (KAPLAY)`;
      const { result, messages } = await withPage(context, 'kaplay.js', kaplayRun, sheet);
      check(messages.length === 0, `${what}: KAPLAY said ${JSON.stringify(messages)}`);
      check(result.frames.length === 24, `${what}: ${result.frames.length} frames`);
      // KAPLAY packs every sprite into a picture of its own: a frame's place
      // is counted from the first frame's.
      const first = result.frames[0] || {};
      result.frames.forEach((f, k) => {
        const want = cell(k), moved = { x: f.x - first.x, y: f.y - first.y, w: f.w, h: f.h };
        check(JSON.stringify(moved) === JSON.stringify(want), `${what}: frame ${k} is ${JSON.stringify(moved)}`);
      });
      check(JSON.stringify(result.anims) === JSON.stringify(tags.map((key, t) => ({
        key, from: 8 * t, to: 8 * t + 7, shown: 8 * t }))), `${what}: animations ${JSON.stringify(result.anims)}`);
      console.log(`${what}: plays ${result.anims.map((a) => `${a.key} (${a.to - a.from + 1})`).join(', ')}`);
    }

    for (const [file, type] of [['clips.webp', 'image/webp'], ['clips.gif', 'image/gif']]) {
      const what = `${file} (Chromium's ImageDecoder)`;
      const { result, messages } = await withPage(context, null, animationRun, { file, type, frames: 24, delay });
      check(messages.length === 0, `${what}: Chromium said ${JSON.stringify(messages)}`);
      check(result.total === 24 * delay, `${what}: ${result.total} ms, not ${24 * delay}`);
      check(result.wrong.every((n) => n === 0), `${what}: wrong pixels ${JSON.stringify(result.wrong)}`);
      check(result.clear.every((n) => n > 0), `${what}: frames without a clear pixel ${JSON.stringify(result.clear)}`);
      check(result.durations.every((d) => d % delay === 0), `${what}: durations ${JSON.stringify(result.durations)}`);
      console.log(`${what}: ${result.count} frames in ${result.total} ms, ` +
                  `${result.wrong.reduce((a, b) => a + b, 0)} wrong pixels, ${result.clear.reduce((a, b) => a + b, 0)} clear`);
    }
  } finally {
    await browser.close();
  }
  if (failures.length) {
    for (const f of failures) console.error(`FAIL ${f}`);
    process.exit(1);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
