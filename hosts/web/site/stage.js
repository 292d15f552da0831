// The stage: the canvas the program draws on, sized to the stage's device
// pixels, the program's pictures copied onto it, where a pointer is on it,
// and full screen. Opened once by main.js; input.js and touch.js ask it for
// the pointer's position.

// The canvas in device pixels for a CSS size at a device pixel ratio: the
// CSS size times the ratio, made smaller by a pixel or two where that size
// would not be a whole number of the browser's layout units (1/64 CSS
// pixel), which the browser would meet by stretching the picture by a hair
// and so doubling or dropping a row of it. The stage is black where the
// canvas ends.
export function exactPixels(css, scale) {
  let d = Math.floor(css * scale + 1e-6);
  const units = (n) => (n / scale) * 64;
  for (let k = 0; k < 64 && d > 0 && Math.abs(units(d) - Math.round(units(d))) > 1e-6; k++) d--;
  return d;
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
