// Takes the comments out of the page's modules as the site's build copies
// them (hosts/web/make_site.cmake), in place: the code stays as it is
// written, laid out anew, and a third of the bytes a browser downloads
// for it goes. terser comes from the page's npm packages (NODE_PATH).
//
//   node strip_comments.js FILE.js...
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  for (const file of process.argv.slice(2)) {
    const out = await minify(fs.readFileSync(file, 'utf8'), {
      module: true, compress: false, mangle: false, format: { beautify: true, indent_level: 2, comments: false },
    });
    fs.writeFileSync(file, out.code + '\n');
  }
})().catch((e) => { console.error(`strip_comments: ${e.message || e}`); process.exit(1); });
