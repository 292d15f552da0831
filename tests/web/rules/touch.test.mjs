// What touches press: the first finger is the pointer, its button goes down
// once it moved or was held, a second finger landing first makes a right
// click, the toggle makes touches the right button.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page.mjs';

const { touchGestures, SETTLE_MS, MOVE_PX } = await pageModule('touch.js');

// A hand of fingers on a clock of our own; said holds what the editor heard.
function hand({ right = false } = {}) {
  const said = [];
  let now = 0, timers = [];
  const clock = {
    setTimeout: (run, ms) => { const t = { at: now + ms, run }; timers.push(t); return t; },
    clearTimeout: (t) => { timers = timers.filter((x) => x !== t); },
  };
  const editor = {
    move: (p) => said.push(`move ${p}`),
    buttonDown: (p, b) => said.push(`down ${b} ${p}`),
    buttonUp: (p, b) => said.push(`up ${b} ${p}`),
  };
  const toggle = { on: right };
  const fingers = touchGestures(editor, () => toggle.on, clock);
  const wait = (ms) => {
    now += ms;
    for (const t of timers.filter((x) => x.at <= now)) { clock.clearTimeout(t); t.run(); }
  };
  return { fingers, said, wait, toggle };
}

test('gestures and what the editor hears of them', () => {
  const cases = [
    ['a tap is a left click where it lands', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.wait(30);
      h.fingers.up(1);
    }, ['move 10,20', 'down 0 10,20', 'up 0 10,20']],
    ['a tap with the toggle on is a right click', { right: true }, (h) => {
      h.fingers.down(1, [10, 20]);
      h.fingers.up(1);
    }, ['move 10,20', 'down 2 10,20', 'up 2 10,20']],
    ['a second finger before the button went down: a right click at the first', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.wait(50);
      h.fingers.down(2, [100, 100]);
      h.wait(SETTLE_MS * 2);
      h.fingers.up(2);
      h.fingers.up(1);
    }, ['move 10,20', 'down 2 10,20', 'up 2 10,20']],
    ['held: the button goes down after the settling time, and a drag paints', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.wait(SETTLE_MS - 1);
      h.said.push('(still up)');
      h.wait(1);
      h.fingers.move(1, [12, 20], 1);
      h.fingers.up(1);
    }, ['move 10,20', '(still up)', 'down 0 10,20', 'move 12,20', 'up 0 12,20']],
    ['moved far enough: the button goes down at once, where the finger is', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.fingers.move(1, [10 + MOVE_PX, 20], 1);
      h.fingers.move(1, [10 + MOVE_PX + 1, 20], 1);
      h.fingers.up(1);
    }, ['move 10,20', `move ${10 + MOVE_PX},20`, `move ${10 + MOVE_PX + 1},20`, `down 0 ${10 + MOVE_PX + 1},20`,
        `up 0 ${10 + MOVE_PX + 1},20`]],
    ['the distance counts in CSS pixels: at 3 device pixels to one, 12 is near', {}, (h) => {
      h.fingers.down(1, [0, 0]);
      h.fingers.move(1, [12, 0], 3);
      h.said.push('(still up)');
      h.fingers.move(1, [0, 19], 3);
      h.fingers.up(1);
    }, ['move 0,0', 'move 12,0', '(still up)', 'move 0,19', 'down 0 0,19', 'up 0 0,19']],
    ['a second finger after the button went down changes nothing; its moves are not the pointer\'s', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.wait(SETTLE_MS);
      h.fingers.down(2, [90, 90]);
      h.fingers.move(2, [95, 95], 1);
      h.fingers.up(2);
      h.fingers.up(1);
    }, ['move 10,20', 'down 0 10,20', 'up 0 10,20']],
    ['the toggle switched on while held: the button that went down comes up', {}, (h) => {
      h.fingers.down(1, [10, 20]);
      h.wait(SETTLE_MS);
      h.toggle.on = true;
      h.fingers.up(1);
    }, ['move 10,20', 'down 0 10,20', 'up 0 10,20']],
  ];
  for (const [what, options, act, heard] of cases) {
    const h = hand(options);
    act(h);
    assert.deepEqual(h.said, heard, what);
  }
});

test('after a lift the next finger is the pointer again', () => {
  const h = hand();
  h.fingers.down(1, [1, 1]);
  h.fingers.up(1);
  h.fingers.down(7, [5, 5]);
  assert.equal(h.fingers.follows(7), true);
  assert.equal(h.fingers.follows(1), false);
  h.fingers.up(7);
  assert.deepEqual(h.said.slice(3), ['move 5,5', 'down 0 5,5', 'up 0 5,5']);
});
