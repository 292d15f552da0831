// The program's numbers the page shares with it: the kinds of the page's
// events and a key's modifier bits as web_host.cpp and page_keys.h number
// them, the EGA palette, the clip's sizes and the verdicts of the editor's
// rules on files brought in.

export const EVENT = Object.freeze({ RESIZE: 1, MOVE: 2, BUTTON_DOWN: 3, BUTTON_UP: 4, KEY: 5, BLUR: 6, ZOOM: 7, PAN: 8,
                                     TOUCH: 9 });
export const MOD = Object.freeze({ SHIFT: 1, CTRL: 2, LEFT_ALT: 4, RIGHT_ALT: 8, ALT_GRAPH: 16, NUM_LOCK: 32 });

export const PALETTE = Object.freeze([0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                                      0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff]);

export const CLIP = Object.freeze({ WIDTH: 48, HEIGHT: 47, FRAMES: 8, LARGEST_FILE: 7 + 22016 });
export const SCREEN = Object.freeze({ WIDTH: 640, HEIGHT: 350 });

export const BROUGHT_IN = Object.freeze({ CLIP: 0 });
export const NAME_TROUBLE = Object.freeze({ NONE: 0 });
