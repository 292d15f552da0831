// node make_icon.js LOGO.txt SIZE OUT.png: the page's icon, SIZE pixels
// square: the left of the logo's pixel art (the film frame and the F, its first 29 columns), each
// pixel a whole block of icon pixels, centred on black. Encoded by UPNG.js;
// run by the site's build (hosts/web/CMakeLists.txt) with NODE_PATH at the page's npm folder.
'use strict';
const fs = require('fs');
const UPNG = require('upng-js');

const [logo, sizeText, out] = process.argv.slice(2);
const size = Number(sizeText);
const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
                 '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
const rows = fs.readFileSync(logo, 'utf8').split(/\r?\n/).filter((l) => l && !l.startsWith('#'));
const width = 29, height = rows.length;  // the film frame and the F
const scale = Math.floor((size * 0.94) / width);
const left = Math.floor((size - width * scale) / 2), top = Math.floor((size - height * scale) / 2);
const rgba = new Uint8Array(size * size * 4);
for (let i = 0; i < size * size; i++) rgba[i * 4 + 3] = 255;
rows.forEach((row, y) => {
  for (let x = 0; x < width; x++) {
    const c = /[0-9a-f]/i.test(row[x] || '.') ? parseInt(row[x], 16) : 0;
    const rgb = palette[c].match(/../g).map((h) => parseInt(h, 16));
    for (let dy = 0; dy < scale; dy++)
      for (let dx = 0; dx < scale; dx++) rgba.set(rgb, (((top + y * scale + dy) * size) + left + x * scale + dx) * 4);
  }
});
fs.writeFileSync(out, Buffer.from(UPNG.encode([rgba.buffer], size, size, 0)));
