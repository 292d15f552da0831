// What every browser test script shares: a failure that ends the run with
// its reason, progress lines timed from the start, and a scratch folder
// removed at the exit.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

function fail(why) {
  console.error('FAILED: ' + why);
  process.exit(1);
}

const started = Date.now();
function step(what) {
  console.log(`${((Date.now() - started) / 1000).toFixed(2)} s: ${what}`);
}

function scratchFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

module.exports = { fail, step, scratchFolder };
