// Pictures into a clip, as flimmerk-clip import takes them: one PNG sheet, 8
// frame PNGs or an 8-frame GIF, with the options typed into the page.
// The files are decoded here by UPNG.js and omggif (site/vendor/, loaded by
// export.js) into RGBA as their pictures show it; the program's own import
// code (flim_import_clip, in hosts/web/web_clips.cpp) checks the options
// and the pictures and makes the clip file, or says why not in
// flimmerk-clip's words. Called by app.js when pictures are brought in.
'use strict';

// Whether a file is a picture for import rather than a clip: never one
// named as a clip; otherwise by its first bytes, or by its name when they
// are neither.
function flimmerkinPictureKind(head, fileName) {
  if (/\.cli$/i.test(fileName)) return null;
  const starts = (text) => [...text].every((c, i) => head[i] === (typeof c === 'number' ? c : c.charCodeAt(0)));
  if (head.length >= 8 && starts([0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'])) return 'png';
  if (head.length >= 6 && (starts('GIF87a') || starts('GIF89a'))) return 'gif';
  return /\.(png|gif)$/i.test(fileName) ? '-' : null;
}

function flimmerkinImport(moduleOf) {
  const WIDTH = 48, HEIGHT = 47, FRAMES = 8;

  // The program's import of these options, file lines and pixels (see
  // flim_import_clip): the bytes of its answer, or an Error with its
  // refusal. Called straight, not through ccall, which waits for the
  // sleeping program to wake first.
  function importOf(options, lines, pixels) {
    const m = moduleOf(), held = [];
    try {
      const put = (bytes) => {
        const to = m._malloc(bytes.length + 1);
        held.push(to);
        m.HEAPU8.set(bytes, to);
        return to;
      };
      const text = (t) => put(new TextEncoder().encode(t + '\0'));
      const answer = m._flim_import_clip(text(options), text(lines), put(pixels));
      const [status, length] = new Int32Array(m.HEAPU8.buffer.slice(answer, answer + 8));
      const body = m.HEAPU8.slice(answer + 8, answer + 8 + length);
      if (status !== 0) throw new Error(new TextDecoder().decode(body));
      return body;
    } finally {
      for (const to of held) m._free(to);
    }
  }

  function decodePng(bytes) {
    const image = UPNG.decode(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    if (!(image.width > 0 && image.height > 0)) throw new Error('no picture in it');
    return { width: image.width, height: image.height, list: [new Uint8Array(UPNG.toRGBA8(image)[0])] };
  }

  // Every frame as the GIF's canvas shows it after that frame; pixels no
  // frame has painted yet are clear. A screen beyond the largest scale the
  // options let a frame have is refused before the frames are decoded.
  function decodeGif(bytes, largest) {
    const gif = new GifReader(bytes);
    const w = gif.width, h = gif.height;
    if (!(w > 0 && h > 0) || w > WIDTH * largest || h > HEIGHT * largest)
      throw new Error(`a screen of ${w}x${h} is larger than the ${WIDTH * largest}x${HEIGHT * largest} this reads`);
    if (gif.numFrames() > FRAMES) throw new Error(`more than ${FRAMES} images`);
    let canvas = new Uint8Array(w * h * 4);
    const list = [];
    for (let k = 0; k < gif.numFrames(); k++) {
      const f = gif.frameInfo(k);
      if (f.x + f.width > w || f.y + f.height > h)
        throw new Error(`image ${k + 1} is ${f.width}x${f.height} at (${f.x}, ${f.y}), beyond the ${w}x${h} screen`);
      const before = f.disposal === 3 ? canvas.slice() : null;
      gif.decodeAndBlitFrameRGBA(k, canvas);
      list.push(canvas.slice());
      if (f.disposal === 2) {
        for (let y = f.y; y < f.y + f.height; y++) canvas.fill(0, (y * w + f.x) * 4, (y * w + f.x + f.width) * 4);
      } else if (before) {
        canvas = before;
      }
    }
    return { width: w, height: h, list };
  }

  // The clip file the pictures make with the page's import options (the
  // texts typed for columns, scale and transparent, and nearest), or an
  // Error with the refusal.
  return async function clipOf(files) {
    const clean = (text) => String(text).replace(/[\t\n\r]/g, ' ');
    const field = (name) => document.getElementById('import-' + name);
    const line = ['columns', 'scale', 'transparent'].map((name) => clean(field(name).value))
      .concat(field('nearest').checked ? 1 : 0).join('\t');
    const [largest] = importOf(line, '', new Uint8Array(0));
    await loadPictureLibraries();
    const lines = [], pictures = [];
    for (const { file, bytes, kind } of files) {
      let decoded = { width: 0, height: 0, list: [] }, reason = '';
      if (kind !== '-') {
        try {
          decoded = kind === 'png' ? decodePng(bytes) : decodeGif(bytes, largest);
        } catch (err) {
          reason = String(err && err.message || err || 'the data is damaged');
        }
      }
      pictures.push(...decoded.list);
      lines.push([kind, decoded.list.length, decoded.width, decoded.height, clean(file.name), clean(reason)].join('\t'));
    }
    const pixels = new Uint8Array(pictures.reduce((n, p) => n + p.length, 0));
    pictures.reduce((at, p) => { pixels.set(p, at); return at + p.length; }, 0);
    return importOf(line, lines.join('\n'), pixels);
  };
}
