// Tiled's tileset (.tsx) through tmx-parser and libGDX's atlas (.atlas)
// through the Spine runtime's reader of that format, both from npm (see
// engines_test.sh): every tag an animation of its 8 tiles or regions, each
// where the sheet holds it. Node.js 18 or newer.
'use strict';
const fs = require('fs');
const path = require('path');
const tmx = require('tmx-parser');
const { pathToFileURL } = require('url');

const site = process.argv[2];
const tags = ['WALK', 'RUN', 'WALK-2'];
const layout = { columns: 5, padding: 2, border: 3 };
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
}
function cell(k) {
  return { x: layout.border + (k % layout.columns) * (48 + layout.padding),
           y: layout.border + Math.floor(k / layout.columns) * (47 + layout.padding) };
}

function tiled() {
  return new Promise((resolve, reject) => {
    const file = path.join(site, 'tiles.tsx');
    tmx.parse(fs.readFileSync(file, 'utf8'), file, (err, set) => {
      if (err) return reject(err);
      check(set.tileWidth === 48 && set.tileHeight === 47, `tsx: tiles of ${set.tileWidth}x${set.tileHeight}`);
      check(set.spacing === layout.padding && set.margin === layout.border,
            `tsx: spacing ${set.spacing}, margin ${set.margin}`);
      check(set.image.source === 'tiles.png' && set.image.width === 3 + 5 * 48 + 4 * 2 + 3,
            `tsx: image ${JSON.stringify(set.image)}`);
      // Tiled's rule: the columns of an image are what fits between the margins.
      const columns = Math.floor((set.image.width - 2 * set.margin + set.spacing) / (set.tileWidth + set.spacing));
      check(columns === layout.columns, `tsx: ${columns} columns by Tiled's rule`);
      const animated = set.tiles.filter((t) => t && t.animations && t.animations.length);
      check(animated.length === tags.length, `tsx: ${animated.length} animated tiles`);
      animated.forEach((t, i) => {
        check(t.id === 8 * i && t.properties.animation === tags[i], `tsx: tile ${t.id} is ${t.properties.animation}`);
        const frames = t.animations.map((a) => `${a.tileId}:${a.duration}`).join(' ');
        const want = Array.from({ length: 8 }, (_, j) => `${8 * i + j}:80`).join(' ');
        check(frames === want, `tsx: ${tags[i]} plays ${frames}, not ${want}`);
      });
      console.log(`tsx: tmx-parser reads ${animated.map((t) => `${t.properties.animation} (${t.animations.length})`).join(', ')}`);
      resolve();
    });
  });
}

// The Spine runtime is an ES module, which require() of Node.js 18 cannot
// load: it is imported from where NODE_PATH finds it.
async function libgdx() {
  const spine = pathToFileURL(require.resolve('@esotericsoftware/spine-core')).href;
  const { TextureAtlas } = await import(spine);
  const atlas = new TextureAtlas(fs.readFileSync(path.join(site, 'atlas.atlas'), 'utf8'));
  check(atlas.pages.length === 1 && atlas.pages[0].name === 'atlas.png', 'atlas: its one page is atlas.png');
  const page = atlas.pages[0];
  check(page.width === 3 + 5 * 48 + 4 * 2 + 3 && page.height === 3 + 5 * 47 + 4 * 2 + 3,
        `atlas: a page of ${page.width}x${page.height}`);
  check(atlas.regions.length === 24, `atlas: ${atlas.regions.length} regions`);
  tags.forEach((tag, t) => {
    const regions = atlas.regions.filter((r) => r.name === tag).sort((a, b) => a.index - b.index);
    check(regions.length === 8, `atlas: ${tag} has ${regions.length} regions`);
    regions.forEach((r, j) => {
      const want = cell(8 * t + j);
      check(r.index === j && r.x === want.x && r.y === want.y && r.width === 48 && r.height === 47 &&
            r.originalWidth === 48 && r.originalHeight === 47 && !r.degrees,
            `atlas: ${tag} ${j} is ${JSON.stringify({ i: r.index, x: r.x, y: r.y, w: r.width, h: r.height })}`);
    });
  });
  console.log(`atlas: spine-core reads ${tags.map((t) => `${t} (${atlas.findRegion(t) ? atlas.regions.filter((r) => r.name === t).length : 0})`).join(', ')}`);
}

tiled().then(libgdx).then(() => {
  if (failures.length) {
    for (const f of failures) console.error(`FAIL ${f}`);
    process.exit(1);
  }
}, (e) => { console.error(e); process.exit(1); });
