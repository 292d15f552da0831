// The mouse and the keyboard for the editor: the pointer's moves and
// buttons over the stage, Ctrl and the wheel zooming the picture (the wheel
// alone moving it while zoomed), the keys (with their modifier bits as
// page_keys.h reads them), the row of keys under the picture and the field
// that types through a screen keyboard, and where the keyboard's focus
// goes: Tab is the page's, through its controls, a control keeps the keys
// it is given, Esc there gives them back to the editor. Wired once by
// main.js, which hands the events to the web host.
import { EVENT, MOD } from './constants.js';
import { isTouch } from './touch.js';

// Whether the keyboard or a pointer was used last, and whether the focus
// came to where it is by a pointer (a click on a control) or by the keys.
let byKeyboard = false, focusByPointer = false;
addEventListener('keydown', () => { byKeyboard = true; }, true);
addEventListener('pointerdown', () => { byKeyboard = false; }, true);
addEventListener('focusin', () => { focusByPointer = !byKeyboard; }, true);

// The editor has the keys while nothing of the page's has the focus, or
// its screen (the canvas, which Tab reaches) has it.
const editorScreen = () => document.getElementById('screen');
const editorHasKeys = () => !document.activeElement || document.activeElement === document.body ||
  document.activeElement === editorScreen();

// Keys typed after a click on a control of the page are the editor's, not
// the control's; a control worked by the keyboard keeps them, for the next
// Tab.
export const giveBackKeys = () => {
  if (!byKeyboard && !editorHasKeys()) document.activeElement.blur();
};

// A focus the page lost (to a control, a download, a file dialog, another
// window) comes back with a click on the picture, which then does nothing
// else, as a click that only activates a window.
const focusAway = () => !document.hasFocus() || !editorHasKeys();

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

// The wheel's zoom: the picture twice as large for 200 CSS pixels of it.
export const WHEEL_DOUBLES = 200;
// A wheel's turn in CSS pixels: its pixels, lines of 16, pages of `page`.
const wheelPixels = (e, delta, page) => delta * [1, 16, page][e.deltaMode];

// push(kind, nums, text) hands an event to the host; running() whether the
// editor runs; pointOf(e) the stage's point of a pointer event; startSound()
// at each gesture; zoomed() whether the picture is; mouseUsed() at each
// move of a mouse (touches are touch.js's).
export function wireInput({ stage, push, running, pointOf, startSound, zoomed, mouseUsed }) {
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
    mouseUsed();
    point = pointOf(e);
    push(EVENT.MOVE, point);
  });
  // Ctrl and the wheel over the picture zoom it about the pointer, not the
  // page; the wheel alone moves the zoomed picture (by device pixels).
  stage.addEventListener('wheel', (e) => {
    if (!running() || (!e.ctrlKey && !zoomed())) return;
    e.preventDefault();
    const ratio = window.devicePixelRatio || 1, high = stage.clientHeight;
    if (e.ctrlKey) push(EVENT.ZOOM, [2 ** (-wheelPixels(e, e.deltaY, high) / WHEEL_DOUBLES), ...pointOf(e)]);
    else push(EVENT.PAN, [-wheelPixels(e, e.deltaX, high) * ratio, -wheelPixels(e, e.deltaY, high) * ratio]);
  }, { passive: false });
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
    // Tab moves the focus through the page's controls: the editor never
    // gets it (there a key that is no command is a click where the pointer
    // is). A key a field took itself (the screen keyboard's) is done.
    if (!running() || browserKeys.has(e.code) || e.key === 'Tab' || e.defaultPrevented) return;
    // A control of the page that Tab reached keeps the keys it is given (a
    // field also one a click reached); Esc gives them back to the editor,
    // whose screen takes the focus. The keys after a click on another
    // control are the editor's.
    const field = e.target.closest('input[type=text], input[type=number], select');
    if (!editorHasKeys() && focusByPointer && !field) document.activeElement.blur();
    if (!editorHasKeys()) {
      if (e.key === 'Escape') {
        e.preventDefault();
        editorScreen().focus({ preventScroll: true });
      }
      return;
    }
    e.preventDefault();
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
    // The name a screen reader says; Exit to DOS out of Tab's way.
    if (k.title) b.setAttribute('aria-label', k.title);
    if (k.code === 'KeyQ') b.tabIndex = -1;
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
