// The page's side of page_and_window.sh: at a few screen sizes, the page's
// canvas (every device pixel, bars included) on the title, on the editor
// screen with the pointer over the edit grid, and with the pointer at the
// picture's lower right corner, where the arrow is cut off; each as a PPM
// named STATE_WIDTHxHEIGHT.ppm in OUTDIR, and the canvas sizes, one "W H" a
// line, in OUTDIR/sizes.txt.
//
//   node page_and_window.js URL OUTDIR
'use strict';
const fs = require('fs');
const path = require('path');
const { launchChromium } = require('./chromium');
const { fail, step } = require('./support');

const [url, outDir] = process.argv.slice(2);

// Where the pointer goes, in page pixels, after the title.
const states = [['editor', 201, 151], ['corner', 636, 346]];
// The stage at 1280x800 with the panel beside it and folded away (a canvas
// of 1280x800 then), at 1024x768, and at 640x480, where the picture is
// smaller than the page and the scaler averages.
const viewports = [[1280, 800], [1280, 841, 'folded'], [1024, 768], [640, 480]];

// The canvas once it has stayed the same for a few frames: read in the page
// every 100 ms until a read equals the one before, which comes back as RGB.
async function settled(page) {
  const d = await page.evaluate(async () => {
    const read = () => {
      const c = document.getElementById('screen');
      return { w: c.width, h: c.height, rgba: c.getContext('2d').getImageData(0, 0, c.width, c.height).data };
    };
    const same = (p, q) => {
      if (p.w !== q.w || p.h !== q.h) return false;
      const a = new Uint32Array(p.rgba.buffer), b = new Uint32Array(q.rgba.buffer);
      for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
      return true;
    };
    let last = read();
    for (let n = 0; n < 50; n++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const now = read();
      if (same(now, last)) {
        const data = now.rgba, rgb = new Uint8Array((data.length / 4) * 3);
        for (let i = 0, k = 0; i < data.length; i += 4) {
          rgb[k++] = data[i];
          rgb[k++] = data[i + 1];
          rgb[k++] = data[i + 2];
        }
        let s = '';
        for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
        return { w: now.w, h: now.h, rgb: btoa(s) };
      }
      last = now;
    }
    return null;
  });
  if (!d) fail('the canvas does not settle');
  return { w: d.w, h: d.h, rgb: Buffer.from(d.rgb, 'base64') };
}

function save(picture, state) {
  const head = Buffer.from(`P6\n${picture.w} ${picture.h}\n255\n`);
  fs.writeFileSync(path.join(outDir, `${state}_${picture.w}x${picture.h}.ppm`), Buffer.concat([head, picture.rgb]));
}

// The CSS point at the top left corner of the device pixel that shows page
// pixel (x, y) under its centre; the page takes the pixel's centre.
async function pointOver(page, x, y) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect(), dpr = window.devicePixelRatio;
    const wide = c.width * 3 > c.height * 4;
    const w = wide ? Math.floor((c.height * 4) / 3) : c.width, h = wide ? c.height : Math.floor((c.width * 3) / 4);
    const i = Math.floor((x + 0.5) * w / 640), j = Math.floor((y + 0.5) * h / 350);
    return [r.left + (Math.floor((c.width - w) / 2) + i) / dpr, r.top + (Math.floor((c.height - h) / 2) + j) / dpr];
  }, [x, y]);
}

(async () => {
  const browser = await launchChromium();
  const sizes = [];
  for (const [width, height, folded] of viewports) {
    step(`the page at ${width}x${height}${folded ? ', its panel folded' : ''}`);
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
    if (folded) await page.click('#fold');
    const title = await settled(page);
    save(title, 'title');
    sizes.push(`${title.w} ${title.h}`);
    let first = true;
    for (const [state, x, y] of states) {
      await page.mouse.move(...(await pointOver(page, x, y)));
      if (first) await page.keyboard.press('Shift');
      first = false;
      save(await settled(page), state);
    }
    await context.close();
  }
  fs.writeFileSync(path.join(outDir, 'sizes.txt'), sizes.join('\n') + '\n');
  await browser.close();
})().catch((e) => fail(e.stack || String(e)));
