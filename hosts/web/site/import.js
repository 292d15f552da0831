// Files brought into the work folder, from the file field or dropped onto
// the page: clips, checked as Load Clip reads them, and pictures (one PNG
// sheet, 8 frame PNGs or an 8-frame GIF) made into a clip as flimmerk-clip
// import makes it, with the options typed into the page. The pictures are
// decoded here by UPNG.js and omggif (libraries.js) into RGBA as they show
// it; the program's own import code (flim_import_clip, in
// hosts/web/web_clips.cpp) checks the options and the pictures and makes
// the clip file, or says why not in flimmerk-clip's words. Names are the
// editor's rules (page_files in the program). Wired once by main.js.
import { BROUGHT_IN, CLIP, NAME_TROUBLE } from './constants.js';
import { pictureLibraries } from './libraries.js';
import { giveBackKeys } from './input.js';
import { isClip } from './panel.js';
import { WORK } from './storage.js';

// Whether a file is a picture for import rather than a clip: never one
// named as a clip; otherwise by its first bytes, or by its name when they
// are neither.
export function pictureKind(head, fileName) {
  if (/\.cli$/i.test(fileName)) return null;
  const starts = (text) => [...text].every((c, i) => head[i] === (typeof c === 'number' ? c : c.charCodeAt(0)));
  if (head.length >= 8 && starts([0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'])) return 'png';
  if (head.length >= 6 && (starts('GIF87a') || starts('GIF89a'))) return 'gif';
  return /\.(png|gif)$/i.test(fileName) ? '-' : null;
}

// The clip that pictures make (clipOf) by the program behind bridge.
function pictureImport(bridge) {
  const { WIDTH, HEIGHT, FRAMES } = CLIP;
  let lib = null;  // pictureLibraries(), once loaded

  // The program's import of these options, file lines and pixels (see
  // flim_import_clip): the bytes of its answer, or an Error with its
  // refusal.
  function importOf(options, lines, pixels) {
    const answer = bridge.call('flim_import_clip', options, lines, pixels);
    const [status, length] = bridge.int32s(answer, 2);
    const body = bridge.bytes(answer + 8, length);
    if (status !== 0) throw new Error(new TextDecoder().decode(body));
    return body;
  }

  function decodePng(bytes) {
    const image = lib.UPNG.decode(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    if (!(image.width > 0 && image.height > 0)) throw new Error('no picture in it');
    return { width: image.width, height: image.height, list: [new Uint8Array(lib.UPNG.toRGBA8(image)[0])] };
  }

  // Every frame as the GIF's canvas shows it after that frame; pixels no
  // frame has painted yet are clear. A screen beyond the largest scale the
  // options let a frame have is refused before the frames are decoded.
  function decodeGif(bytes, largest) {
    const gif = new lib.GifReader(bytes);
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
    lib = await pictureLibraries();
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

// The editor's rules on names, by the program behind bridge: nameFor(file
// name, variant) is { fine, name, why }; found(name) the file Load Clip of
// that name finds ('' for none).
export function nameRules(bridge) {
  return {
    nameFor(fileName, variant) {
      const [trouble, name, why] = bridge.call('flim_name_for', fileName.normalize('NFC'), variant).split('\n');
      return { fine: +trouble === NAME_TROUBLE.NONE, name, why };
    },
    found: (name) => bridge.call('flim_found_name', name),
  };
}

// The name a file comes in under: its own when the editor can type it,
// otherwise one proposed (the first variant no file has) that the user may
// change through ask(question, proposal), which gives the typed text, or
// null when the user would rather not bring it in; then null.
export function nameToKeep(fileName, { nameFor, found }, ask) {
  const first = nameFor(fileName, 0);
  if (first.fine) return first.name;
  let proposal = first.name;
  for (let v = 1; found(proposal) && v < 100; v++) proposal = nameFor(fileName, v).name;
  let question = `${fileName}: ${first.why}, so the editor could not load it by its name. Bring it in as:`;
  for (;;) {
    const typed = ask(question, proposal.slice(0, -4));
    if (typed === null) return null;
    const answer = nameFor(isClip(typed) ? typed : typed + '.CLI', 0);
    if (answer.fine) return answer.name;
    question = `${typed}: ${answer.why}. Bring ${fileName} in as:`;
    proposal = answer.name;
  }
}

// The name of the file for the clip that pictures make: the first
// picture's, without a frame number when there are several.
export function clipNameOfPictures(fileNames) {
  const stem = fileNames[0].replace(/\.[^.]*$/, '');
  return (fileNames.length > 1 ? stem.replace(/[_ -]?0*1$/, '') || stem : stem) + '.CLI';
}

// The file field and drops onto the page. work() is { bridge, storage } once
// the program and the folder are there (null before); tell(text, more) is
// the panel's status line.
export function wireImport(work, tell) {
  const $ = (id) => document.getElementById(id);
  // Clips under the capitals the editor writes; the editor finds names in
  // any case, so a clash is one in any case too. Pictures among them come in
  // together as one clip, named after the first of them.
  async function bringIn(files) {
    const w = work();
    if (!w) return;
    const { bridge, storage } = w, FS = bridge.FS, rules = nameRules(bridge);
    let more = false;
    const say = (text) => { tell(text, more); more = true; };
    function keep(fileName, bytes, shownAs) {
      const name = nameToKeep(fileName, rules, (question, proposal) => prompt(question, proposal));
      if (name === null) { say(`${shownAs} was not brought in.`); return; }
      const clash = rules.found(name);
      if (clash && !confirm(`${clash} is already in the work folder. Replace it?`)) return;
      if (clash && clash !== name) FS.unlink(WORK + '/' + clash);
      FS.writeFile(WORK + '/' + name, bytes);
      say(name === shownAs ? `${name} brought in` : `${shownAs} brought in as ${name}`);
    }
    const pictures = [];
    for (const file of files) {
      const head = new Uint8Array(await file.slice(0, CLIP.LARGEST_FILE + 1).arrayBuffer());
      const kind = pictureKind(head, file.name);
      if (kind) { pictures.push({ file, kind }); continue; }
      const [verdict, reason] = bridge.call('flim_check_clip', file.size, head, head.length).split('\n');
      if (+verdict !== BROUGHT_IN.CLIP) { say(`${file.name} was not brought in: ${reason}.`); continue; }
      keep(file.name, head, file.name);
    }
    if (pictures.length) {
      // Frames in the order of their names, as a shell lists them (_2 before _10).
      pictures.sort((a, b) => a.file.name.localeCompare(b.file.name, undefined, { numeric: true }));
      const shownAs = pictures.length === 1 ? pictures[0].file.name : `${pictures[0].file.name} and the others`;
      try {
        for (const p of pictures) p.bytes = new Uint8Array(await p.file.arrayBuffer());
        const clip = await pictureImport(bridge)(pictures);
        keep(clipNameOfPictures(pictures.map((p) => p.file.name)), clip, shownAs);
      } catch (err) {
        say(`${shownAs} was not brought in: ${err.message || err}`);
      }
    }
    storage.flush();
  }
  $('bring').addEventListener('change', (e) => {
    bringIn([...e.target.files]).finally(() => { e.target.value = ''; giveBackKeys(); });
  });
  $('bring').addEventListener('cancel', giveBackKeys);
  document.addEventListener('dragover', (e) => { e.preventDefault(); $('panel').classList.add('drop'); });
  document.addEventListener('dragleave', () => $('panel').classList.remove('drop'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    $('panel').classList.remove('drop');
    bringIn([...e.dataTransfer.files]);
  });
}
