// The distribution's Chromium, found on PATH, started headless as the
// browser tests and the web benchmark use it: without the background
// connections that a machine without a network would refuse. launchChromium
// is playwright's own launch; startChromium runs Chromium as a process of
// its own on a profile folder, so that a test can kill it as a crash would
// and start it again on the same profile.
'use strict';
const { execFileSync, spawn } = require('child_process');
const { chromium } = require('playwright-core');

const chromePath = () => execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const quiet = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];

function launchChromium() {
  return chromium.launch({ executablePath: chromePath(), args: quiet });
}

// { browser, kill }: kill() ends the process with SIGKILL and resolves once
// it is gone.
async function startChromium(profile) {
  // Chromium's sandbox refuses to start as root; users keep it.
  const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  const args = ['--headless=new', ...sandbox, `--user-data-dir=${profile}`, '--remote-debugging-port=0',
                '--window-size=1920,1080', ...quiet, 'about:blank'];
  const child = spawn(chromePath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const gone = new Promise((resolve) => child.once('exit', resolve));
  const address = await new Promise((resolve, reject) => {
    let said = '';
    child.stderr.on('data', (d) => {
      said += d;
      const m = said.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    gone.then(() => reject(new Error('chromium ended: ' + said)));
  });
  const browser = await chromium.connectOverCDP(address);
  return { browser, kill: () => { child.kill('SIGKILL'); return gone; } };
}

module.exports = { launchChromium, startChromium };
