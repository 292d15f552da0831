// Pictures of the clips in the work folder for other programs, made in the
// page as flimmerk-clip makes them: an animated GIF, a PNG sheet of the
// frames in a row or a grid, its atlas JSON, and the frame PNGs in one zip,
// each with a colour written clear if one is chosen (--transparent).
// The frames come from the program's own clip code (flim_clip_pictures, in
// hosts/web/web_clips.cpp), the delay they start with from the running
// editor's Frame Delay; the files are encoded by omggif, UPNG.js and
// fflate (libraries.js). The panel asks for a box of these for each clip of
// its list.
import { PALETTE as palette } from './constants.js';
import { pictureLibraries } from './libraries.js';
import { giveBackKeys } from './input.js';

// bridge: the program's (bridge.js); status(text) tells the user. Returns
// picturesFor(name, read), the box for the clip name whose bytes read() gives.
export function clipPictures(bridge, status) {
  let lib = null;  // pictureLibraries(), once loaded

  // The clip's frames scaled (columns 0) or its sheet of that many columns
  // (its spare cells the clear colour, if any), as colour numbers, or an
  // error with flimmerk-clip's reason.
  function pictures(name, bytes, scale, columns, clear) {
    const at = bridge.call('flim_clip_pictures', bytes, bytes.length, scale, columns, clear);
    const head = bridge.int32s(at, 4);
    if (head[0] !== 0) throw new Error(`${name}: ${bridge.text(at + 16)}`);
    const [, width, height, count] = head;
    const size = width * height;
    const list = [];
    for (let k = 0; k < count; k++) list.push(bridge.bytes(at + 16 + k * size, size));
    return { width, height, list };
  }

  // Colour `clear` (-1: none) fully transparent.
  function rgbaOf(pixels, clear) {
    const rgba = new Uint8Array(pixels.length * 4);
    for (let i = 0; i < pixels.length; i++) {
      const c = palette[pixels[i] & 15];
      rgba.set([c >> 16, (c >> 8) & 255, c & 255, (pixels[i] & 15) === clear ? 0 : 255], i * 4);
    }
    return rgba;
  }
  const png = (pixels, width, height, clear) =>
    new Uint8Array(lib.UPNG.encode([rgbaOf(pixels, clear).buffer], width, height, 0));

  // With a clear colour, its index is the GIF's transparent one and each
  // frame is cleared (disposed to the background) before the next.
  function gif(p, delayMs, plays, clear) {
    const buffer = new Uint8Array(1024 + p.list.length * (p.width * p.height * 2 + 64));
    // The GIF counts in 10 ms, rounded to the nearest; its loop count is the
    // plays after the first, none at all for one play.
    const writer = new lib.GifWriter(buffer, p.width, p.height,
                                 plays === 1 ? { palette } : { palette, loop: plays === 0 ? 0 : plays - 1 });
    const delay = Math.floor((delayMs + 5) / 10);
    const options = clear >= 0 ? { delay, transparent: clear, disposal: 2 } : { delay };
    for (const frame of p.list) writer.addFrame(0, 0, p.width, p.height, frame, options);
    return buffer.slice(0, writer.end());
  }

  // The atlas of a sheet of the 8 frames in that many columns, the document
  // flimmerk-clip sheet --data writes for the clip alone (the same keys in
  // the same order, the frames named by their index), in its JSON array or
  // JSON hash (frames by name); only the app it names is this page.
  function atlas(stem, image, sheet, columns, delayMs, scale, format) {
    const rect = (x, y, w, h) => ({ x, y, w, h });
    const w = sheet.width / columns, h = sheet.height / Math.ceil(8 / columns);
    const hash = format === 'json-hash';
    const frames = hash ? {} : [];
    const names = [];
    for (let k = 0; k < 8; k++) {
      const name = String(k);
      names.push(name);
      const f = hash ? {} : { filename: name };
      Object.assign(f, {
        frame: rect(k % columns * w, Math.floor(k / columns) * h, w, h), rotated: false, trimmed: false,
        spriteSourceSize: rect(0, 0, w, h), sourceSize: { w, h }, duration: delayMs,
      });
      if (hash) frames[name] = f;
      else frames.push(f);
    }
    const meta = {
      app: 'Flimmerkin web page', version: '1.0.0', image, format: 'I4', size: { w: sheet.width, h: sheet.height },
      scale: String(scale), frameTags: [{ name: stem, from: 0, to: 7, direction: 'forward' }],
    };
    return new TextEncoder().encode(JSON.stringify({ frames, animations: { [stem]: names }, meta }, null, 2) + '\n');
  }

  function download(bytes, name, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // A whole number in range, as flimmerk-clip takes its options: "2.5" is
  // refused, not cut to 2.
  const number = (input, low, high) => {
    const n = /^-?\d+$/.test(input.value) ? Number(input.value) : NaN;
    if (!(n >= low && n <= high))
      throw new Error(`${input.title} wants a whole number from ${low} to ${high}, not '${input.value}'`);
    return n;
  };
  // No columns: the frames in one row; more columns than frames are a row too.
  const columnsOf = (input) => Math.min(input.value.trim() === '' ? 8 : number(input, 1, 1000), 8);
  // No clear colour: -1.
  const clearOf = (input) => (input.value.trim() === '' ? -1 : number(input, 0, 15));

  // The clip's pictures: options and a button for each kind of file.
  return function picturesFor(name, read) {
    const stem = name.replace(/\.cli$/i, '');
    const box = document.createElement('details');
    box.className = 'export';
    const field = (label, title, value, width) => {
      const input = document.createElement('input');
      Object.assign(input, { type: 'number', value, title });
      input.style.width = width;
      const l = document.createElement('label');
      l.append(label + ' ', input);
      return [l, input];
    };
    const [scaleLabel, scale] = field('scale', 'the scale', 1, '3.5em');
    const [delayLabel, delay] = field('delay ms', 'the delay', 100, '5em');
    const [loopLabel, loop] = field('plays', 'the number of plays (0: forever)', 0, '4.5em');
    const [columnsLabel, columns] = field('columns', 'the columns of the sheet', '', '4.5em');
    columns.placeholder = 'a row';
    const [clearLabel, clear] = field('clear', 'the colour written clear (0 to 15)', '', '4em');
    clear.placeholder = 'none';
    const format = document.createElement('select');
    format.title = 'the atlas format';
    format.append(new Option('JSON array', 'json-array'), new Option('JSON hash', 'json-hash'));
    const summary = document.createElement('summary');
    summary.textContent = 'pictures';
    // Named with the clip for a screen reader, which may list the controls
    // of every clip together.
    summary.setAttribute('aria-label', `pictures of ${name}`);
    // The delay starts at the editor's Frame Delay as it is when the box is
    // opened.
    box.addEventListener('toggle', () => {
      if (box.open) delay.value = bridge.call('flim_frame_delay_ms');
    });
    const make = (label, what) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.setAttribute('aria-label', `${label} of ${name}`);
      b.addEventListener('click', async () => {
        giveBackKeys();
        try {
          lib = await pictureLibraries();
          what(read(), number(scale, 1, 16));
        } catch (err) {
          status(String(err.message || err));
        }
      });
      return b;
    };
    const gifButton = make('GIF', (bytes, s) => {
      const c = clearOf(clear);
      const p = pictures(name, bytes, s, 0, c);
      download(gif(p, number(delay, 0, 655350), number(loop, 0, 65536), c), stem + '.gif', 'image/gif');
    });
    const sheetButton = make('sheet', (bytes, s) => {
      const c = clearOf(clear);
      const sheet = pictures(name, bytes, s, columnsOf(columns), c);
      download(png(sheet.list[0], sheet.width, sheet.height, c), stem + '.png', 'image/png');
    });
    const atlasButton = make('atlas', (bytes, s) => {
      const c = columnsOf(columns);
      download(atlas(stem, stem + '.png', pictures(name, bytes, s, c, -1), c, number(delay, 0, 655350), s,
                     format.value), stem + '.json', 'application/json');
    });
    const framesButton = make('frames', (bytes, s) => {
      const c = clearOf(clear);
      const p = pictures(name, bytes, s, 0, c);
      const files = {};
      p.list.forEach((f, k) => { files[`${stem}_${k + 1}.png`] = png(f, p.width, p.height, c); });
      download(lib.fflate.zipSync(files, { level: 0 }), stem + '_frames.zip', 'application/zip');
    });
    gifButton.dataset.kind = 'gif';
    sheetButton.dataset.kind = 'sheet';
    atlasButton.dataset.kind = 'atlas';
    framesButton.dataset.kind = 'frames';
    box.append(summary, scaleLabel, ' ', delayLabel, ' ', loopLabel, ' ', columnsLabel, ' ', clearLabel, ' ', format,
               document.createElement('br'), gifButton, ' ', sheetButton, ' ', atlasButton, ' ', framesButton);
    return box;
  };
}
