// The canvas's size in device pixels for the stage's CSS size and where a
// pointer lands on it; the modifier bits of a key.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page.mjs';

const { exactPixels, stagePoint } = await pageModule('stage.js');
const { modifierBits } = await pageModule('input.js');
const { MOD } = await pageModule('constants.js');

// The browser's layout unit is 1/64 CSS pixel: a canvas of d device pixels
// shows unstretched when d / ratio is a whole number of them.
const whole = (d, ratio) => Math.abs((d / ratio) * 64 - Math.round((d / ratio) * 64)) < 1e-6;

test('the canvas is the most device pixels that fit and show unstretched', () => {
  const cases = [
    // [CSS size, device pixel ratio, device pixels]
    [800, 1, 800], [799.5, 1, 799], [1280, 2, 2560], [388.625, 3, 1164], [533.328125, 1.5, 798],
    [600, 1.25, 750], [0, 2, 0], [0.2, 1, 0],
  ];
  for (const [css, ratio, want] of cases) assert.equal(exactPixels(css, ratio), want, `${css} CSS px at ${ratio}`);
  // Against a search, over sizes and the ratios of common screens and zooms.
  for (const ratio of [1, 1.1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 0.5]) {
    for (let css = 1; css < 1200; css += 7.328125) {
      let best = Math.floor(css * ratio + 1e-6);
      while (best > 0 && !whole(best, ratio)) best--;
      // The page gives up after 64 tries, which no ratio here needs.
      assert.equal(exactPixels(css, ratio), best, `${css} CSS px at ${ratio}`);
    }
  }
});

test('a pointer lands on the device pixel under it, at that pixel\'s centre', () => {
  const box = { left: 10, top: 20 };
  assert.deepEqual(stagePoint(10, 20, box, 1), [0.5, 0.5]);
  assert.deepEqual(stagePoint(12.25, 20, box, 2), [5, 0.5]);
  assert.deepEqual(stagePoint(10, 21, box, 1.5), [0.5, 2]);
});

test('modifier bits of a key event', () => {
  const key = (held, state = {}) => ({
    shiftKey: !!held.shift, ctrlKey: !!held.ctrl, altKey: !!held.alt,
    getModifierState: (name) => !!state[name],
  });
  const cases = [
    ['nothing', key({}), false, false, 0],
    ['Shift and Ctrl', key({ shift: 1, ctrl: 1 }), false, false, MOD.SHIFT | MOD.CTRL],
    ['the left Alt', key({ alt: 1 }), true, false, MOD.LEFT_ALT],
    ['the right Alt alone', key({ alt: 1 }), false, true, MOD.RIGHT_ALT],
    ['both Alts count as the left', key({ alt: 1 }), true, true, MOD.LEFT_ALT],
    ['an Alt nobody saw go down is the left', key({ alt: 1 }), false, false, MOD.LEFT_ALT],
    // AltGr comes as Ctrl+Alt on some systems: it is AltGr alone.
    ['AltGr', key({ ctrl: 1, alt: 1 }, { AltGraph: 1 }), false, true, MOD.ALT_GRAPH],
    ['Num Lock on', key({}, { NumLock: 1 }), false, false, MOD.NUM_LOCK],
  ];
  for (const [what, e, left, right, bits] of cases) assert.equal(modifierBits(e, left, right), bits, what);
});
