// The page on every screen: the panel folds away (a button) and, on a narrow
// or portrait screen, lies below the picture (index.html's styles); on a
// touch screen touches are the mouse, a toggle beside the picture makes them
// the right button and a tap with two fingers is a right click, a row of
// buttons presses the keys the editor needs, and names are typed through the
// screen keyboard. Called once by app.js with its ways into the editor.
'use strict';

function flimmerkinScreens(editor) {
  const $ = (id) => document.getElementById(id);
  const body = document.body, stage = editor.stage;

  // --- the panel ---------------------------------------------------------------

  const fold = $('fold');
  function setFolded(folded) {
    body.classList.toggle('folded', folded);
    fold.textContent = folded ? 'Show panel' : 'Hide panel';
    fold.setAttribute('aria-expanded', String(!folded));
  }
  fold.addEventListener('click', () => {
    setFolded(!body.classList.contains('folded'));
    editor.giveBackKeys();
  });
  setFolded(false);

  // The how-to is open on the first visit only.
  const howto = $('howto');
  try {
    howto.open = !localStorage.getItem('flimmerkin.howto');
    localStorage.setItem('flimmerkin.howto', 'seen');
  } catch (err) {
    // Without storage it stays open.
  }

  // --- the key row ---------------------------------------------------------------

  // What each button presses: the key's KeyboardEvent.code, what it types and
  // the modifier bits as app.js sends them (2: Ctrl).
  const CTRL = 2;
  const keys = [
    ...'LSADCKPE'.split('').map((c) => ({ label: c, code: 'Key' + c, text: c.toLowerCase() })),
    { label: 'Enter', code: 'Enter', text: '' },
    { label: 'Esc', code: 'Escape', text: '' },
    { label: '\u232b', title: 'Backspace', code: 'Backspace', text: '' },
    { label: 'Ctrl-Q', title: 'Exit to DOS', code: 'KeyQ', text: 'q', bits: CTRL },
    { label: 'Undo', code: 'KeyZ', text: 'z', bits: CTRL },
    { label: 'Redo', code: 'KeyY', text: 'y', bits: CTRL },
  ];
  const row = $('keys');
  for (const k of keys) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = k.label;
    if (k.title) b.title = k.title;
    b.dataset.code = k.code;
    // The focus stays where it is, the screen keyboard too.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => editor.key(k.code, k.text, k.bits || 0));
    row.append(b);
  }

  // Typed on the screen keyboard: each character as the key that types it,
  // Enter, Backspace and Esc as those keys; the field itself keeps nothing.
  const typing = $('typing');
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') editor.key('Backspace', '', 0);
    else if (e.inputType === 'insertLineBreak') editor.key('Enter', '', 0);
    else for (const c of e.data || typing.value) editor.key('', c, 0);
    typing.value = '';
  });
  typing.addEventListener('keydown', (e) => {
    const named = { Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape' }[e.key];
    if (!named) return;
    e.preventDefault();
    editor.key(named, '', 0);
  });

  // --- touches --------------------------------------------------------------------

  const right = $('right');
  let rightButton = false;
  right.addEventListener('pointerdown', (e) => e.preventDefault());
  right.addEventListener('click', () => {
    rightButton = !rightButton;
    right.setAttribute('aria-pressed', String(rightButton));
  });

  const isTouch = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';
  const showTouch = () => body.classList.add('touch');
  if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) showTouch();

  // The first finger is the pointer. Its button goes down once it has moved
  // or been held a moment, so that a second finger landing first makes the
  // touch a right click instead.
  const kSettleMs = 120, kMovePx = 6;
  let first = null;  // { id, start: [x, y], point, pressed, button, timer, two }
  function press() {
    if (!first || first.pressed || first.two) return;
    clearTimeout(first.timer);
    first.pressed = true;
    first.button = rightButton ? 2 : 0;
    editor.buttonDown(first.point, first.button);
  }
  stage.addEventListener('pointerdown', (e) => {
    if (!isTouch(e) || e.target.closest('#ended')) return;
    e.preventDefault();
    showTouch();
    editor.giveBackKeys();
    editor.startSound();
    const point = editor.pointOf(e);
    if (!first) {
      first = { id: e.pointerId, start: point, point, pressed: false, button: 0, two: false };
      first.timer = setTimeout(press, kSettleMs);
      editor.move(point);
    } else if (!first.pressed) {
      clearTimeout(first.timer);
      first.two = true;
    }
  });
  stage.addEventListener('pointermove', (e) => {
    if (!isTouch(e) || !first || e.pointerId !== first.id) return;
    first.point = editor.pointOf(e);
    editor.move(first.point);
    const far = Math.hypot(first.point[0] - first.start[0], first.point[1] - first.start[1]);
    if (far > kMovePx * (window.devicePixelRatio || 1)) press();
  });
  function lift(e) {
    if (!isTouch(e) || !first || e.pointerId !== first.id) return;
    const touch = first;
    first = null;
    clearTimeout(touch.timer);
    if (touch.two) {
      editor.buttonDown(touch.point, 2);
      editor.buttonUp(touch.point, 2);
      return;
    }
    if (!touch.pressed) editor.buttonDown(touch.point, rightButton ? 2 : 0);
    editor.buttonUp(touch.point, touch.pressed ? touch.button : rightButton ? 2 : 0);
  }
  stage.addEventListener('pointerup', lift);
  stage.addEventListener('pointercancel', lift);
}
