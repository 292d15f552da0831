// The page's modules as the site serves them: main.js and all it imports
// in one file (rollup), without their comments (terser), so that a start
// fetches one script instead of a dozen one import after the other. The
// program's glue flimmerk.js stays a file of its own. Run by the site's
// build (hosts/web/make_site.cmake) with NODE_PATH at the page's npm folder.
//
//   node bundle_page.js FOLDER/main.js OUT.js
//
// FOLDER holds the page's modules with the constants the build wrote.
'use strict';
const fs = require('fs');
const { rollup } = require('rollup');
const { minify } = require('terser');

const [entry, out] = process.argv.slice(2);
(async () => {
  const bundle = await rollup({
    input: entry,
    plugins: [{
      name: 'program',
      resolveId: (source) => (source === './flimmerk.js' ? { id: source, external: 'absolute' } : null),
    }],
    onwarn: (warning) => { throw new Error(warning.message); },
  });
  const { output } = await bundle.generate({ format: 'es' });
  const code = output.map((chunk) => chunk.code).join('\n');
  const stripped = await minify(code, {
    module: true, compress: false, mangle: false, format: { beautify: true, indent_level: 2, comments: false },
  });
  fs.writeFileSync(out, stripped.code + '\n');
})().catch((e) => { console.error(`bundle_page: ${e.message || e}`); process.exit(1); });
