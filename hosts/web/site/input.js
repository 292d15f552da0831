// The mouse and the keyboard for the editor: the pointer's moves and
// buttons over the stage, the keys (with their modifier bits as
// page_keys.h reads them), the row of keys under the picture and the field
// that types through a screen keyboard, and where the keyboard's focus
// goes. Wired once by main.js, which hands the events to the web host.
import { EVENT, MOD } from './constants.js';
import { isTouch } from './touch.js';

// Keys typed after a click on a control of the page are the editor's, not
// the control's.
export const giveBackKeys = () => { if (document.activeElement) document.activeElement.blur(); };

// A focus the page lost (to a control, a download, a file dialog, another
// window) comes back with a click on the picture, which then does nothing
// else, as a click that only activates a window.
const focusAway = () => !document.hasFocus() ||
  (document.activeElement && document.activeElement !== document.body);

// The modifier bits of a key event; leftAlt and rightAlt: which Alt keys
// are down, which the event does not say.
export function modifierBits(e, leftAlt, rightAlt) {
  const altGraph = e.getModifierState('AltGraph');
  let bits = 0;
  if (e.shiftKey) bits |= MOD.SHIFT;
  if (e.ctrlKey && !altGraph) bits |= MOD.CTRL;
  if (e.altKey && !altGraph) bits |= rightAlt && !leftAlt ? MOD.RIGHT_ALT : MOD.LEFT_ALT;
  if (altGraph) bits |= MOD.ALT_GRAPH;
  if (e.getModifierState('NumLock')) bits |= MOD.NUM_LOCK;
  return bits;
}

// What each button of the key row presses: the key's KeyboardEvent.code,
// what it types and its modifier bits.
export const KEY_ROW = Object.freeze([
  ...'LSADCKPE'.split('').map((c) => ({ label: c, code: 'Key' + c, text: c.toLowerCase() })),
  { label: 'Enter', code: 'Enter', text: '' },
  { label: 'Esc', code: 'Escape', text: '' },
  { label: '\u232b', title: 'Backspace', code: 'Backspace', text: '' },
  { label: 'Ctrl-Q', title: 'Exit to DOS', code: 'KeyQ', text: 'q', bits: MOD.CTRL },
  { label: 'Undo', code: 'KeyZ', text: 'z', bits: MOD.CTRL },
  { label: 'Redo', code: 'KeyY', text: 'y', bits: MOD.CTRL },
]);

// Keys the browser keeps: its developer tools and its own full screen.
const browserKeys = new Set(['F11', 'F12']);

// push(kind, nums, text) hands an event to the host; running() whether the
// editor runs; pointOf(e) the stage's point of a pointer event; startSound()
// at each gesture.
export function wireInput({ stage, push, running, pointOf, startSound }) {
  // Positions come from pointer events, which say where the pointer is to a
  // fraction of a pixel (mouse events cut it to whole CSS pixels). Buttons
  // come from mouse events, which, unlike pointer events, report a second
  // button going down while the first is held.
  let point = [0, 0];
  // Touches are touch.js's, also the mouse events a browser makes of them.
  let touching = false;
  let swallowed = 0;  // the buttons whose press only brought the focus back
  window.addEventListener('pointermove', (e) => {
    if (isTouch(e)) return;
    point = pointOf(e);
    push(EVENT.MOVE, point);
  });
  window.addEventListener('pointerdown', (e) => {
    touching = isTouch(e);
    if (!touching) point = pointOf(e);
  });
  stage.addEventListener('mousedown', (e) => {
    if (touching || e.target.closest('#ended')) return;
    // No focus moves (and no text is selected) on a click of the picture.
    e.preventDefault();
    const returning = focusAway();
    giveBackKeys();
    startSound();
    if (returning) { swallowed |= 1 << e.button; return; }
    push(EVENT.BUTTON_DOWN, [...point, e.button]);
  });
  window.addEventListener('mouseup', (e) => {
    if (touching) return;
    if (swallowed & (1 << e.button)) { swallowed &= ~(1 << e.button); return; }
    push(EVENT.BUTTON_UP, [...point, e.button]);
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => push(EVENT.BLUR, []));

  let leftAlt = false, rightAlt = false;
  function keyState(e, down) {
    if (e.code === 'AltLeft') leftAlt = down;
    if (e.code === 'AltRight') rightAlt = down;
  }
  document.addEventListener('keydown', (e) => {
    keyState(e, true);
    // A field of the page (the screen keyboard's, the pictures' options)
    // takes its own keys.
    if (!running() || browserKeys.has(e.code) || e.target.closest('input[type=text], input[type=number], select'))
      return;
    // A key on another control of the page is the editor's too, and so are
    // the ones after it.
    e.preventDefault();
    if (e.target.closest('input, button, a')) giveBackKeys();
    startSound();
    const typed = [...e.key].length === 1 ? e.key : '';
    push(EVENT.KEY, [modifierBits(e, leftAlt, rightAlt), e.repeat ? 1 : 0], e.code + '\n' + typed);
  });
  document.addEventListener('keyup', (e) => keyState(e, false));

  const key = (code, typed, bits) => { startSound(); push(EVENT.KEY, [bits, 0], code + '\n' + typed); };

  // The key row.
  const row = document.getElementById('keys');
  for (const k of KEY_ROW) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = k.label;
    if (k.title) b.title = k.title;
    b.dataset.code = k.code;
    // The focus stays where it is, the screen keyboard too.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => key(k.code, k.text, k.bits || 0));
    row.append(b);
  }

  // Typed on the screen keyboard: each character as the key that types it,
  // Enter, Backspace and Esc as those keys; the field itself keeps nothing.
  const typing = document.getElementById('typing');
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') key('Backspace', '', 0);
    else if (e.inputType === 'insertLineBreak') key('Enter', '', 0);
    else for (const c of e.data || typing.value) key('', c, 0);
    typing.value = '';
  });
  typing.addEventListener('keydown', (e) => {
    const named = { Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape' }[e.key];
    if (!named) return;
    e.preventDefault();
    key(named, '', 0);
  });
}
