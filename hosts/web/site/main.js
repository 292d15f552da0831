// The page's start and its glue to the web host (hosts/web/web_host.cpp,
// through page.js): it loads the compiled program, opens the bridge to it,
// the stage, the input, the panel and the work folder's storage, gathers
// the page's events for the host, which takes them at each of its turns,
// and runs the editor, showing why it stopped when it does; it has the
// recovery copy written as the page goes and the editor told when another
// tab saved over its clip's file. index.html
// loads it; the other modules are its parts.
import { openBridge } from './bridge.js';
import { EVENT, SCREEN } from './constants.js';
import { clipPictures } from './export.js';
import { wireImport } from './import.js';
import { giveBackKeys, wireInput } from './input.js';
import { baseName, openPanel } from './panel.js';
import { sound, startSound } from './sound.js';
import { openStage } from './stage.js';
import { openWorkStorage, renameWithoutReplacing, WORK } from './storage.js';
import { wireTouch } from './touch.js';

const $ = (id) => document.getElementById(id);
const consoleBox = $('console');

let bridge = null;   // the program's (bridge.js), once loaded
let storage = null;  // the folder in the browser's storage (storage.js)
let logo = null;     // the site's flim.GFX
let running = false;
let consoleText = '';
const events = [];

// One turn of the browser's event loop without a timer's delay: a message
// to ourselves comes back as soon as the queue of tasks has been looked at.
const channel = new MessageChannel();
const ticks = [];
channel.port1.onmessage = () => { const run = ticks.shift(); if (run) run(); };
const tick = (run) => { ticks.push(run); channel.port2.postMessage(0); };

let sleeper = null;  // how to wake the sleeping program early
function wakeEarly() {
  if (!sleeper) return;
  const wake = sleeper;
  sleeper = null;
  tick(wake);
}

// An event for the host (EVENT's kinds, up to four numbers and a text).
function push(kind, nums, text) {
  if (!running) return;
  const last = events[events.length - 1];
  // Whether it replaces the last one queued (moves in a row) is the host
  // core's rule (hosts/common/pacing.h).
  if (last && bridge.call('flim_event_replaces_queued', last.kind, kind) === 1)
    events[events.length - 1] = { kind, nums, text };
  else events.push({ kind, nums, text });
  wakeEarly();
}

const stage = openStage({ stage: $('stage'), canvas: $('screen'), main: $('main'),
                          resized: (w, h) => push(EVENT.RESIZE, [w, h]) });
const panel = openPanel({ toggleFullScreen: stage.toggleFullScreen });
const { tell } = panel;

// What page.js calls for the host, and for tests and measurements.
const page = {
  // Parts of pictures shown so far, when the first and the last were shown
  // (performance.now()), and a log of pictures while presentLog is an array.
  presents: 0,
  firstPresent: 0,
  lastPresent: 0,
  presentLog: null,

  sleep(ms, wakeUp) {
    // Whatever the program wrote since its last turn goes to the storage.
    if (storage) storage.flush();
    if (events.length) { wakeUp(0); return; }
    let timer = 0;
    sleeper = () => { clearTimeout(timer); wakeUp(0); };
    if (ms > 0) {
      timer = setTimeout(() => { if (sleeper) { sleeper = null; wakeUp(0); } }, ms);
    } else {
      tick(() => { if (sleeper) { sleeper = null; wakeUp(0); } });
    }
  },
  nextEvent() { return events.shift(); },
  place: stage.place,
  present(memory, at, x, y, w, h) {
    stage.present(memory, at, x, y, w, h);
    const now = performance.now();
    // The parts of one picture come together; a measurement may log when
    // each picture came.
    if (page.presentLog && now - page.lastPresent > 1) page.presentLog.push(now);
    if (!page.presents) page.firstPresent = now;
    page.presents++;
    page.lastPresent = now;
  },
  graphics(shown) { stage.textMode(!shown); },
  console(text, clearFirst) {
    if (clearFirst) consoleText = '';
    consoleText += text;
    consoleBox.textContent = consoleText;
  },
  tone: sound,
  title(text) { document.title = text; },
  toggleFullScreen: stage.toggleFullScreen,
  view: { zoom: 1, x: 0, y: 0, w: 0, h: 0 },
  showView(zoom, x, y, w, h) {
    page.view = { zoom, x, y, w, h };
    document.body.classList.toggle('zoomed', zoom > 1);
    $('whole').hidden = !(zoom > 1);
  },
  screenshot(rgba, name) {
    const shot = document.createElement('canvas');
    shot.width = SCREEN.WIDTH;
    shot.height = SCREEN.HEIGHT;
    shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), SCREEN.WIDTH, SCREEN.HEIGHT),
                                       0, 0);
    shot.toBlob((png) => panel.offer(png, name).click(), 'image/png');
  },
  saved: () => (storage ? storage.saved() : Promise.resolve()),
  work: () => bridge && bridge.FS,
  // Whether the running editor holds a clip that no file holds.
  unsaved: () => running && bridge.call('flim_clip_unsaved') === 1,
  start,
};
window.flimmerkin = page;

// The picture's view as the host laid it out: its zoom and its rectangle
// on the stage in device pixels; touch: whether fingers are in use, for
// which the host draws no arrow.
let touch = false;
const zoomed = () => page.view.zoom > 1;
function useTouch(used) {
  if (touch === used) return;
  touch = used;
  push(EVENT.TOUCH, [used ? 1 : 0]);
}
wireInput({ stage: $('stage'), push, running: () => running, pointOf: stage.pointOf, startSound, zoomed,
            mouseUsed: () => useTouch(false) });
// Whole screen: back from a zoom.
$('whole').addEventListener('click', () => { push(EVENT.ZOOM, [0, 0, 0]); giveBackKeys(); });
// Touches, which know the editor by these.
wireTouch($('stage'), $('right'), {
  pointOf: stage.pointOf,
  move(at) { push(EVENT.MOVE, at); },
  buttonDown(at, button) { startSound(); push(EVENT.BUTTON_DOWN, [...at, button]); },
  buttonUp(at, button) { push(EVENT.BUTTON_UP, [...at, button]); },
  zoom(factor, at) { push(EVENT.ZOOM, [factor, ...at]); },
  pan(dx, dy) { push(EVENT.PAN, [dx, dy]); },
  whole() { push(EVENT.ZOOM, [0, 0, 0]); },
  zoomed,
  touched: () => useTouch(true),
  giveBackKeys,
  startSound,
});
wireImport(() => (bridge && storage ? { bridge, storage } : null), tell);

// --- the work folder ---------------------------------------------------------

let clips = null;  // the panel's list of them
async function openWork() {
  const FS = bridge.FS;
  if (!storage) {
    try {
      storage = await openWorkStorage(FS, WORK, {
        onChange: () => clips.show(),
        onOtherTab: noteFiledClipChanged,
        onError: (paths, err) => tell(`Could not keep ${paths.map(baseName).join(', ')} in the browser's ` +
                                      `storage (${err}): it stays only while this page is open.`),
      });
    } catch (err) {
      FS.mkdirTree(WORK);
      storage = { flush() {}, saved: () => Promise.resolve(), writeOwn: (path, bytes) => FS.writeFile(path, bytes) };
      tell(`This browser keeps no files for the page (${err}): clips stay only while it is open.`);
    }
  }
  clips = clips || panel.clipList({ FS, root: WORK, flush: () => storage.flush(),
                                    picturesFor: clipPictures(bridge, tell),
                                    recoveryNotice: (names) => bridge.call('flim_recovery_notice', names.join('\n')) });
  // The logo is the site's: one lost or damaged in the browser's storage
  // would stop every start.
  storage.writeOwn(WORK + '/flim.GFX', logo);
  FS.chdir(WORK);
  clips.show();
  clips.noteRecoveryCopies();
}

// Another tab saved over the file the clip was loaded from or saved to: the
// editor compares its strip with what the file holds now.
function noteFiledClipChanged() {
  if (!running) return;
  const name = bridge.call('flim_filed_clip_changed');
  if (name) tell(`${name} was changed in another tab: the clip shown here is no longer what the file holds.`);
}

// --- running and ending ------------------------------------------------------

// The box over the picture that says why the program is not running;
// again: whether Start again can help.
function stopped(text, again) {
  $('ended-text').textContent = text;
  $('again').hidden = !again;
  $('ended').classList.add('shown');
  if (again) $('again').focus();
}

async function start() {
  $('ended').classList.remove('shown');
  page.ended = null;
  events.length = 0;
  // A new start is a new host, which draws the arrow until a finger is used.
  touch = false;
  consoleText = '';
  consoleBox.textContent = '';
  await openWork();
  running = true;
  stage.measure();
  let exitStatus = 1, crash = '';
  try {
    exitStatus = await bridge.run('flim_run');
  } catch (err) {
    crash = String(err);
  }
  running = false;
  sleeper = null;
  page.graphics(false);
  page.ended = { status: exitStatus, crash };
  storage.flush();
  // A program that crashed cannot run again in this page.
  if (crash) stopped(`FLIMMERK stopped: ${crash}. Reload the page to start it again; the clips listed beside ` +
                     'it are kept.', false);
  else if (exitStatus === 0) stopped('FLIMMERK has ended.', true);
  else stopped('FLIMMERK stopped after an error: ' + (consoleText.trim() || 'status ' + exitStatus) +
               ' Start it again, or reload the page.', true);
  await storage.saved();
}
$('again').addEventListener('click', () => start());

// As the page goes (or may go: a hidden one may be closed without another
// word), the recovery copy is brought up to date and sent to the storage at
// once: the editor's own second after a change may be more than the page has.
function keepRecoveryNow() {
  if (running) bridge.call('flim_keep_recovery_now');
  if (storage) storage.flush();
}
window.addEventListener('pagehide', keepRecoveryNow);
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keepRecoveryNow(); });
// Leaving the page (closing the tab, reloading, going elsewhere) with a
// clip that no file holds asks first; the browser words the question.
window.addEventListener('beforeunload', (e) => {
  keepRecoveryNow();
  if (!page.unsaved()) return;
  e.preventDefault();
  e.returnValue = '';
});

const logoFetched = fetch('flim.GFX').then((r) => {
  if (!r.ok) throw new Error(`the site has no flim.GFX beside the page (the server answered ${r.status})`);
  return r.arrayBuffer();
});
Promise.all([import('./flimmerk.js').then((made) => made.default({ page })), logoFetched]).then(([m, bytes]) => {
  bridge = openBridge(m);
  renameWithoutReplacing(bridge.FS);
  logo = new Uint8Array(bytes);
}).then(() => start(), (err) => {
  stopped(`FLIMMERK could not be loaded: ${err.message || err}. Reload the page; if this stays, the site's ` +
          'folder is incomplete: it needs index.html, its scripts, flimmerk.js, flimmerk.wasm and flim.GFX.',
          false);
});

// The site kept for starts without the network (sw.js).
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
