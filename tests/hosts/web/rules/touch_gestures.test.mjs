// The page's decisions on fingers (site/touch.js's touchGestures), given
// fingers and a clock of their own: where a press lands, when it is made,
// what two fingers and a double tap do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageModule } from './page.mjs';

const { touchGestures, SETTLE_MS, MOVE_PX, DOUBLE_MS } = await pageModule('touch.js');

// The editor's side as a log, a clock that runs when told.
function setUp({ zoomed = false, right = false, ratio = 2 } = {}) {
  const log = [];
  let now = 0;
  const timers = [];
  const clock = {
    setTimeout(run, ms) { timers.push({ at: now + ms, run }); return timers.length; },
    clearTimeout(k) { if (timers[k - 1]) timers[k - 1].run = null; },
  };
  const editor = {
    move: (p) => log.push(['move', ...p]),
    buttonDown: (p, b) => log.push(['down', ...p, b]),
    buttonUp: (p, b) => log.push(['up', ...p, b]),
    zoom: (f, p) => log.push(['zoom', +f.toFixed(3), ...p]),
    pan: (dx, dy) => log.push(['pan', dx, dy]),
    whole: () => log.push(['whole']),
    zoomed: () => zoomed,
  };
  const g = touchGestures(editor, () => right, clock);
  const wait = (ms) => {
    now += ms;
    for (const t of timers) if (t.run && t.at <= now) { const run = t.run; t.run = null; run(); }
  };
  return {
    log, wait, ratio,
    down: (id, p) => g.down(id, p, ratio),
    move: (id, p) => g.move(id, p),
    up: (id) => g.up(id),
  };
}

test('a brisk stroke presses where the finger landed, at its first move beyond the slop', () => {
  const t = setUp();
  t.down(1, [100, 100]);
  t.move(1, [100 + MOVE_PX * t.ratio - 1, 100]);
  assert.deepEqual(t.log, [], 'within the slop nothing yet');
  t.move(1, [140, 100]);
  t.move(1, [180, 100]);
  t.up(1);
  assert.deepEqual(t.log, [['move', 100, 100], ['down', 100, 100, 0], ['move', 140, 100], ['move', 180, 100],
                           ['up', 180, 100, 0]]);
});

test('a finger held still presses where it landed after the settling time', () => {
  const t = setUp({ right: true });
  t.down(1, [50, 60]);
  t.move(1, [52, 61]);
  t.wait(SETTLE_MS - 1);
  assert.deepEqual(t.log, []);
  t.wait(1);
  assert.deepEqual(t.log, [['move', 50, 60], ['down', 50, 60, 2], ['move', 52, 61]]);
  t.up(1);
  assert.deepEqual(t.log.at(-1), ['up', 52, 61, 2]);
});

test('a tap clicks where it landed at once; zoomed, after the double-tap time', () => {
  const plain = setUp();
  plain.down(1, [10, 20]);
  plain.move(1, [12, 20]);
  plain.up(1);
  assert.deepEqual(plain.log, [['move', 10, 20], ['down', 10, 20, 0], ['up', 10, 20, 0]]);

  const zoomed = setUp({ zoomed: true });
  zoomed.down(1, [10, 20]);
  zoomed.up(1);
  zoomed.wait(DOUBLE_MS - 1);
  assert.deepEqual(zoomed.log, []);
  zoomed.wait(1);
  assert.deepEqual(zoomed.log, [['move', 10, 20], ['down', 10, 20, 0], ['up', 10, 20, 0]]);
});

test('zoomed, a double tap is the whole screen and clicks nothing; taps apart are two clicks', () => {
  const t = setUp({ zoomed: true });
  t.down(1, [300, 300]);
  t.up(1);
  t.wait(100);
  t.down(2, [305, 298]);
  t.up(2);
  t.wait(1000);
  assert.deepEqual(t.log, [['whole']]);

  const apart = setUp({ zoomed: true });
  apart.down(1, [300, 300]);
  apart.up(1);
  apart.wait(100);
  apart.down(2, [400, 300]);
  assert.deepEqual(apart.log, [['move', 300, 300], ['down', 300, 300, 0], ['up', 300, 300, 0]]);
  apart.up(2);
  apart.wait(DOUBLE_MS);
  assert.deepEqual(apart.log.slice(3), [['move', 400, 300], ['down', 400, 300, 0], ['up', 400, 300, 0]]);
});

test('two fingers: a pinch zooms about their middle and a pan follows it, no click; still, a right click', () => {
  const t = setUp();
  t.down(1, [100, 200]);
  t.down(2, [200, 200]);
  t.move(2, [300, 200]);  // twice as far apart; the middle moves 50 right
  t.move(1, [50, 200]);   // three and a half times as far; the middle 25 back
  t.up(1);
  t.move(2, [900, 900]);
  t.up(2);
  t.down(3, [10, 10]);
  t.up(3);
  assert.deepEqual(t.log, [['zoom', 2, 150, 200], ['pan', 50, 0], ['zoom', 1.25, 200, 200], ['pan', -25, 0],
                           ['move', 10, 10], ['down', 10, 10, 0], ['up', 10, 10, 0]]);

  const still = setUp();
  still.down(1, [100, 200]);
  still.wait(30);
  still.down(2, [160, 210]);
  still.move(2, [161, 211]);
  still.up(2);
  still.up(1);
  assert.deepEqual(still.log, [['move', 100, 200], ['down', 100, 200, 2], ['up', 100, 200, 2]]);
});

test('a second finger after the first pressed is no gesture: the stroke goes on', () => {
  const t = setUp();
  t.down(1, [100, 100]);
  t.wait(SETTLE_MS);
  t.down(2, [300, 300]);
  t.move(2, [400, 400]);
  t.move(1, [110, 100]);
  t.up(2);
  t.up(1);
  assert.deepEqual(t.log, [['move', 100, 100], ['down', 100, 100, 0], ['move', 110, 100], ['up', 110, 100, 0]]);
});
