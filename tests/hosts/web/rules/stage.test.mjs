// The canvas's size in device pixels for the stage's CSS size and where a
// pointer lands on it; the modifier bits of a key.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page.mjs';

const { exactPixels, meantRatio, stagePoint } = await pageModule('stage.js');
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
    // Chromium's ratios as it reports them, single precision made double:
    // the stage filled whole, as at the ratios meant.
    [1050, 1.100000023841858, 1155], [740, 1.100000023841858, 814],
    [1050, 0.8999999761581421, 945], [740, 0.8999999761581421, 666],
    [1000, 0.3333333432674408, 333], [601, 0.6666666865348816, 400],
  ];
  for (const [css, ratio, want] of cases) assert.equal(exactPixels(css, ratio), want, `${css} CSS px at ${ratio}`);
  // Against a search, over sizes and the ratios of common screens and
  // zooms, given exactly and as Chromium reports them.
  for (const ratio of [1, 1.1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 0.5, 0.9, 0.8, 2 / 3, 1.375, 1.35]) {
    for (let css = 1; css < 1200; css += 7.328125) {
      let best = Math.floor(css * ratio + 1e-6);
      while (best > 0 && !whole(best, ratio)) best--;
      for (const reported of [ratio, Math.fround(ratio)])
        assert.equal(exactPixels(css, reported), best, `${css} CSS px at ${reported}`);
    }
  }
});

test('a reported ratio stands for the simplest fraction of its single-precision value', () => {
  const cases = [
    [1.100000023841858, 1.1], [0.8999999761581421, 0.9], [0.3333333432674408, 1 / 3], [1.25, 1.25], [2, 2],
    // Not a single-precision value: taken as it is.
    [1.1, 1.1], [1.0000001, 1.0000001],
  ];
  for (const [reported, meant] of cases) assert.equal(meantRatio(reported), meant, `${reported}`);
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
