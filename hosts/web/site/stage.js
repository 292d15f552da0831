// The stage: the canvas the program draws on, sized to the stage's device
// pixels, the program's pictures copied onto it, where a pointer is on it,
// and full screen. Opened once by main.js; input.js and touch.js ask it for
// the pointer's position.

// The ratio a device pixel ratio stands for. Chromium keeps its ratios in
// single precision and reports the double of that (1.100000023841858 for
// 1.1, 0.3333333432674408 for 1/3), which no whole number of device pixels
// divides into whole layout units: the ratio meant is the simplest fraction
// with that single-precision value.
export function meantRatio(scale) {
  if (Math.fround(scale) !== scale) return scale;
  for (let q = 1; q <= 1000; q++) {
    const p = Math.round(scale * q);
    if (p > 0 && Math.fround(p / q) === scale) return p / q;
  }
  return scale;
}

// The canvas in device pixels for a CSS size at a device pixel ratio: the
// CSS size times the ratio, made smaller by a pixel or two where that size
// would not be a whole number of the browser's layout units (1/64 CSS
// pixel), which the browser would meet by stretching the picture by a hair
// and so doubling or dropping a row of it. The stage is black where the
// canvas ends. Where no size within 64 pixels is whole (a ratio of no
// simple fraction), the canvas fills the stage, stretched by that hair.
export function exactPixels(css, scale) {
  const ratio = meantRatio(scale);
  const most = Math.floor(css * ratio + 1e-6);
  const units = (n) => (n / ratio) * 64;
  for (let d = most; d >= 0 && d >= most - 64; d--) if (Math.abs(units(d) - Math.round(units(d))) <= 1e-6) return d;
  return most;
}

// A point of a pointer event in device pixels of a stage at box (its
// client rectangle) and scale: the hot spot is the top left corner of a
// device pixel, whose centre counts, as in the window.
export const stagePoint = (clientX, clientY, box, scale) =>
  [(clientX - box.left) * scale + 0.5, (clientY - box.top) * scale + 0.5];

// stage: the element; canvas: the program's; main: what goes full screen;
// resized(w, h) with the canvas's size in device pixels whenever the
// stage's size or the device pixel ratio changes.
export function openStage({ stage, canvas, main, resized }) {
  const ctx = canvas.getContext('2d', { alpha: false });
  let image = null;  // the program's picture, seen where it is in its memory
  let box = stage.getBoundingClientRect();
  let scale = window.devicePixelRatio || 1;

  function measure() {
    box = stage.getBoundingClientRect();
    scale = window.devicePixelRatio || 1;
    resized(exactPixels(box.width, scale), exactPixels(box.height, scale));
  }
  new ResizeObserver(measure).observe(stage);
  // A new device pixel ratio (a zoom, another screen) may leave the CSS size.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      measure();
      watchRatio();
    }, { once: true });
  })();
  document.addEventListener('fullscreenchange', measure);

  return {
    measure,
    // The canvas has a pixel for each device pixel of the stage, which the
    // program draws itself, picture and bars: the browser only copies them.
    place(w, h) {
      canvas.width = w;
      canvas.height = h;
      Object.assign(canvas.style, { width: w / scale + 'px', height: h / scale + 'px' });
      image = null;
    },
    present(memory, at, x, y, w, h) {
      // A grown memory is a new buffer: the old view is empty then.
      if (!image || image.data.buffer !== memory || image.data.byteOffset !== at)
        image = new ImageData(new Uint8ClampedArray(memory, at, canvas.width * canvas.height * 4), canvas.width,
                              canvas.height);
      ctx.putImageData(image, 0, 0, x, y, w, h);
    },
    // Where a pointer event is, in device pixels of the stage.
    pointOf: (e) => stagePoint(e.clientX, e.clientY, box, scale),
    textMode(text) { stage.classList.toggle('text', text); },
    // Full screen is the picture with its row of keys.
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else main.requestFullscreen().catch(() => {});
    },
  };
}
