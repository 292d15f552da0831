// Touches as the mouse, and the zoom for fingers: the first finger is the
// pointer and presses where it landed; a toggle beside the picture makes
// touches the right button; two fingers pinch and move the picture (zoomed
// at the host), or, lifted without moving, are a right click; a double tap
// on the zoomed picture shows the whole screen again. The decisions
// (touchGestures) are apart from the page's events (wireTouch, called once
// by main.js), so that a test can give them fingers and a clock.

// A finger that stays within MOVE_PX CSS pixels for SETTLE_MS is held: it
// presses then. Two taps within DOUBLE_MS and DOUBLE_PX are a double tap.
export const SETTLE_MS = 120, MOVE_PX = 6, DOUBLE_MS = 250, DOUBLE_PX = 24;

// editor: { move(point), buttonDown(point, button), buttonUp(point, button),
// zoom(factor, point), pan(dx, dy), whole(), zoomed() }, points in device
// pixels of the stage; rightButton() whether touches press the right
// button; timers: setTimeout and clearTimeout.
//
// The first finger's button goes down where it landed, once the touch is
// known to be one finger's: as soon as it moves beyond MOVE_PX (a stroke:
// its first cell is the one it landed on), once it has been held SETTLE_MS,
// or when it lifts (a tap). Until then a second finger may land and make it
// a gesture of two. On the zoomed picture a tap waits DOUBLE_MS for a
// second one, which would make it a double tap, and is the editor's then.
// (The browser's timers are called on the window, as they must be.)
const windowTimers = { setTimeout: (run, ms) => setTimeout(run, ms), clearTimeout: (id) => clearTimeout(id) };

export function touchGestures(editor, rightButton, timers = windowTimers) {
  let first = null;  // one finger: { id, start, point, pressed, button, timer, ratio }
  let two = null;    // two fingers: { ids, at: {id: point}, last: [mid, distance], moved, start }
  let done = null;   // fingers still down after a gesture ended, which do nothing more
  let tap = null;    // a tap waiting for a second: { point, timer }

  const far = (a, b, px) => Math.hypot(a[0] - b[0], a[1] - b[1]) > px;

  function deliverTap() {
    if (!tap) return;
    const t = tap;
    tap = null;
    timers.clearTimeout(t.timer);
    const button = rightButton() ? 2 : 0;
    editor.move(t.point);
    editor.buttonDown(t.point, button);
    editor.buttonUp(t.point, button);
  }
  function press() {
    if (!first || first.pressed) return;
    timers.clearTimeout(first.timer);
    first.pressed = true;
    first.button = rightButton() ? 2 : 0;
    editor.move(first.start);
    editor.buttonDown(first.start, first.button);
    if (first.point !== first.start) editor.move(first.point);
  }
  const middle = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];

  return {
    // A finger down at point; ratio: device pixels to a CSS pixel.
    down(id, point, ratio = 1) {
      if (done) { done.add(id); return; }
      if (tap) {
        // A second tap near the first: the whole screen again.
        if (!first && !far(point, tap.point, DOUBLE_PX * ratio)) {
          timers.clearTimeout(tap.timer);
          tap = null;
          editor.whole();
          done = new Set([id]);
          return;
        }
        deliverTap();
      }
      if (!first) {
        first = { id, start: point, point, pressed: false, button: 0, ratio };
        first.timer = timers.setTimeout(press, SETTLE_MS);
        return;
      }
      if (first.pressed || two) return;
      // A second finger before the first pressed: a gesture of two.
      timers.clearTimeout(first.timer);
      const a = first.start;
      two = { ids: [first.id, id], at: { [first.id]: first.point, [id]: point }, moved: false, start: a, ratio };
      two.last = [middle(first.point, point), Math.hypot(point[0] - first.point[0], point[1] - first.point[1])];
      two.begin = two.last;
      first = null;
    },
    // Whether finger id is followed.
    follows: (id) => (first !== null && id === first.id) || (two !== null && two.ids.includes(id)),
    move(id, point) {
      if (two && two.ids.includes(id)) {
        two.at[id] = point;
        const [a, b] = two.ids.map((k) => two.at[k]);
        const mid = middle(a, b), distance = Math.hypot(b[0] - a[0], b[1] - a[1]);
        const slop = MOVE_PX * two.ratio;
        if (!two.moved && (far(mid, two.begin[0], slop) || Math.abs(distance - two.begin[1]) > slop)) two.moved = true;
        if (!two.moved) return;
        const [lastMid, lastDistance] = two.last;
        if (lastDistance > 0 && distance > 0 && distance !== lastDistance) editor.zoom(distance / lastDistance, lastMid);
        if (mid[0] !== lastMid[0] || mid[1] !== lastMid[1]) editor.pan(mid[0] - lastMid[0], mid[1] - lastMid[1]);
        two.last = [mid, distance];
        return;
      }
      if (!first || id !== first.id) return;
      first.point = point;
      if (first.pressed) editor.move(point);
      else if (far(point, first.start, MOVE_PX * first.ratio)) press();
    },
    // The finger lifted or its touch cancelled.
    up(id) {
      if (done) {
        done.delete(id);
        if (!done.size) done = null;
        return;
      }
      if (two && two.ids.includes(id)) {
        // Two fingers that did not move: a right click where the first landed.
        if (!two.moved) {
          editor.move(two.start);
          editor.buttonDown(two.start, 2);
          editor.buttonUp(two.start, 2);
        }
        done = new Set(two.ids.filter((k) => k !== id));
        two = null;
        return;
      }
      if (!first || id !== first.id) return;
      const touch = first;
      first = null;
      timers.clearTimeout(touch.timer);
      if (touch.pressed) {
        editor.buttonUp(touch.point, touch.button);
        return;
      }
      tap = { point: touch.start, timer: 0 };
      if (editor.zoomed()) tap.timer = timers.setTimeout(deliverTap, DOUBLE_MS);
      else deliverTap();
    },
  };
}

export const isTouch = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';

// The stage's touches and the right-button toggle. editor: touchGestures'
// editor with pointOf(e), touched() (a finger is in use), giveBackKeys()
// and startSound().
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
    editor.touched();
    editor.giveBackKeys();
    editor.startSound();
    fingers.down(e.pointerId, editor.pointOf(e), window.devicePixelRatio || 1);
  });
  stage.addEventListener('pointermove', (e) => {
    if (isTouch(e) && fingers.follows(e.pointerId)) fingers.move(e.pointerId, editor.pointOf(e));
  });
  const lift = (e) => { if (isTouch(e)) fingers.up(e.pointerId); };
  stage.addEventListener('pointerup', lift);
  stage.addEventListener('pointercancel', lift);
}
