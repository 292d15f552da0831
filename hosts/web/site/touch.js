// Touches as the mouse: the first finger is the pointer, a toggle beside
// the picture makes touches the right button and a tap with two fingers is
// a right click. The decisions (touchGestures) are apart from the page's
// events (wireTouch, called once by main.js), so that a test can give them
// fingers and a clock.

export const SETTLE_MS = 120, MOVE_PX = 6;

// editor: { move(point), buttonDown(point, button), buttonUp(point, button) };
// rightButton() whether touches press the right button; timers: setTimeout
// and clearTimeout. The first finger's button goes down once it has moved
// MOVE_PX device-independent pixels or been held SETTLE_MS, so that a
// second finger landing first makes the touch a right click instead.
const browserTimers = { setTimeout: (run, ms) => setTimeout(run, ms), clearTimeout: (timer) => clearTimeout(timer) };
export function touchGestures(editor, rightButton, timers = browserTimers) {
  let first = null;  // { id, start: [x, y], point, pressed, button, timer, two }
  function press() {
    if (!first || first.pressed || first.two) return;
    timers.clearTimeout(first.timer);
    first.pressed = true;
    first.button = rightButton() ? 2 : 0;
    editor.buttonDown(first.point, first.button);
  }
  return {
    // A finger down at point (device pixels of the stage).
    down(id, point) {
      if (!first) {
        first = { id, start: point, point, pressed: false, button: 0, two: false };
        first.timer = timers.setTimeout(press, SETTLE_MS);
        editor.move(point);
      } else if (!first.pressed) {
        timers.clearTimeout(first.timer);
        first.two = true;
      }
    },
    // Whether finger id is the pointer.
    follows: (id) => first !== null && id === first.id,
    // ratio: device pixels to a CSS pixel.
    move(id, point, ratio) {
      if (!first || id !== first.id) return;
      first.point = point;
      editor.move(point);
      const far = Math.hypot(point[0] - first.start[0], point[1] - first.start[1]);
      if (far > MOVE_PX * ratio) press();
    },
    // The finger lifted or its touch cancelled.
    up(id) {
      if (!first || id !== first.id) return;
      const touch = first;
      first = null;
      timers.clearTimeout(touch.timer);
      if (touch.two) {
        editor.buttonDown(touch.point, 2);
        editor.buttonUp(touch.point, 2);
        return;
      }
      const button = rightButton() ? 2 : 0;
      if (!touch.pressed) editor.buttonDown(touch.point, button);
      editor.buttonUp(touch.point, touch.pressed ? touch.button : button);
    },
  };
}

export const isTouch = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';

// The stage's touches and the right-button toggle. editor: touchGestures'
// editor with pointOf(e), giveBackKeys() and startSound().
export function wireTouch(stage, right, editor) {
  let rightButton = false;
  right.addEventListener('pointerdown', (e) => e.preventDefault());
  right.addEventListener('click', () => {
    rightButton = !rightButton;
    right.setAttribute('aria-pressed', String(rightButton));
  });

  const showTouch = () => document.body.classList.add('touch');
  if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) showTouch();

  const fingers = touchGestures(editor, () => rightButton);
  stage.addEventListener('pointerdown', (e) => {
    if (!isTouch(e) || e.target.closest('#ended')) return;
    e.preventDefault();
    showTouch();
    editor.giveBackKeys();
    editor.startSound();
    fingers.down(e.pointerId, editor.pointOf(e));
  });
  stage.addEventListener('pointermove', (e) => {
    if (isTouch(e) && fingers.follows(e.pointerId))
      fingers.move(e.pointerId, editor.pointOf(e), window.devicePixelRatio || 1);
  });
  const lift = (e) => { if (isTouch(e)) fingers.up(e.pointerId); };
  stage.addEventListener('pointerup', lift);
  stage.addEventListener('pointercancel', lift);
}
