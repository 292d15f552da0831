// The distribution's Chromium, found on PATH, started headless as the
// browser test and the web benchmark both use it: without the background
// connections that a machine without a network would refuse.
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

function launchChromium() {
  const chrome = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath: chrome,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

module.exports = { launchChromium };
