// The page around the editor: it gathers the events of the canvas and the
// keyboard for the web host (hosts/web/web_host.cpp, through page.js), shows
// its pictures, plays its tones, keeps the work folder in the browser's
// storage, lists the clips for download and brings clips and pictures in. Loaded by
// index.html before the compiled program (flimmerk.js).
'use strict';

function flimmerkinStart(createFlimmerk) {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), canvas = $('screen'), consoleBox = $('console');
  const ctx = canvas.getContext('2d', { alpha: false });
  let image = null;  // the program's picture, seen where it is in its memory
  const WORK = '/work';

  // Kinds of event, as web_host.cpp numbers them.
  // The page's events and a key's modifier bits as web_host.cpp and
  // page_keys.h number them (a native test holds both to these lines).
  const RESIZE = 1, MOVE = 2, BUTTON_DOWN = 3, BUTTON_UP = 4, KEY = 5, BLUR = 6;
  const SHIFT = 1, CTRL = 2, LEFT_ALT = 4, RIGHT_ALT = 8, ALT_GRAPH = 16, NUM_LOCK = 32;

  let module = null;
  let running = false;
  let consoleText = '';
  const events = [];

  // One turn of the browser's event loop without a timer's delay: a message
  // to ourselves comes back as soon as the queue of tasks has been looked at.
  const channel = new MessageChannel();
  const ticks = [];
  channel.port1.onmessage = () => { const run = ticks.shift(); if (run) run(); };
  const tick = (run) => { ticks.push(run); channel.port2.postMessage(0); };

  let sleeper = null;  // how to wake the sleeping program early
  function wakeEarly() {
    if (!sleeper) return;
    const wake = sleeper;
    sleeper = null;
    tick(wake);
  }

  function push(kind, nums, text) {
    if (!running) return;
    const last = events[events.length - 1];
    // Whether the event replaces the last one queued (moves in a row) is the
    // host core's rule (hosts/common/pacing.h).
    if (last && module._flim_event_replaces_queued(last.kind, kind)) events[events.length - 1] = { kind, nums, text };
    else events.push({ kind, nums, text });
    wakeEarly();
  }

  const page = {
    // For tests and measurements: parts of pictures shown so far, when the
    // first and the last were shown (performance.now()), and a log of
    // pictures while presentLog is an array.
    presents: 0,
    firstPresent: 0,
    lastPresent: 0,
    presentLog: null,

    sleep(ms, wakeUp) {
      // Whatever the program wrote since its last turn goes to the storage.
      if (storage) storage.flush();
      if (events.length) { wakeUp(0); return; }
      let timer = 0;
      sleeper = () => { clearTimeout(timer); wakeUp(0); };
      if (ms > 0) {
        timer = setTimeout(() => { if (sleeper) { sleeper = null; wakeUp(0); } }, ms);
      } else {
        tick(() => { if (sleeper) { sleeper = null; wakeUp(0); } });
      }
    },
    nextEvent() { return events.shift(); },
    // The canvas has a pixel for each device pixel of the stage, which the
    // program draws itself, picture and bars: the browser only copies them.
    place(w, h) {
      canvas.width = w;
      canvas.height = h;
      Object.assign(canvas.style, { width: w / stageScale + 'px', height: h / stageScale + 'px' });
      image = null;
    },
    present(memory, at, x, y, w, h) {
      // A grown memory is a new buffer: the old view is empty then.
      if (!image || image.data.buffer !== memory || image.data.byteOffset !== at)
        image = new ImageData(new Uint8ClampedArray(memory, at, canvas.width * canvas.height * 4), canvas.width,
                              canvas.height);
      ctx.putImageData(image, 0, 0, x, y, w, h);
      const now = performance.now();
      // The parts of one picture come together; a measurement may log when
      // each picture came.
      if (page.presentLog && now - page.lastPresent > 1) page.presentLog.push(now);
      if (!page.presents) page.firstPresent = now;
      page.presents++;
      page.lastPresent = now;
    },
    graphics(shown) { stage.classList.toggle('text', !shown); },
    console(text, clearFirst) {
      if (clearFirst) consoleText = '';
      consoleText += text;
      consoleBox.textContent = consoleText;
    },
    tone(hz, ms) { sound(hz, ms); },
    title(text) { document.title = text; },
    toggleFullScreen,
    screenshot(rgba, name) {
      const shot = document.createElement('canvas');
      shot.width = 640;
      shot.height = 350;
      shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), 640, 350), 0, 0);
      shot.toBlob((png) => offer(png, name).click(), 'image/png');
    },
    saved: () => (storage ? storage.saved() : Promise.resolve()),
    work: () => module && module.FS,
    // Whether the running editor holds a clip that no file holds.
    unsaved: () => running && module._flim_clip_unsaved() === 1,
    start,
  };
  window.flimmerkin = page;

  // --- picture and pointer ---------------------------------------------------

  // The canvas in device pixels: the stage's CSS size times the device pixel
  // ratio, made smaller by a pixel or two where that size would not be a
  // whole number of the browser's layout units (1/64 CSS pixel), which the
  // browser would meet by stretching the picture by a hair and so doubling
  // or dropping a row of it. The stage is black where the canvas ends.
  let stageBox = stage.getBoundingClientRect();
  let stageScale = window.devicePixelRatio || 1;
  function exactPixels(css) {
    let d = Math.floor(css * stageScale + 1e-6);
    const units = (n) => (n / stageScale) * 64;
    for (let k = 0; k < 64 && d > 0 && Math.abs(units(d) - Math.round(units(d))) > 1e-6; k++) d--;
    return d;
  }
  function stageResized() {
    stageBox = stage.getBoundingClientRect();
    stageScale = window.devicePixelRatio || 1;
    push(RESIZE, [exactPixels(stageBox.width), exactPixels(stageBox.height)]);
  }
  new ResizeObserver(stageResized).observe(stage);
  // A new device pixel ratio (a zoom, another screen) may leave the CSS size.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      stageResized();
      watchRatio();
    }, { once: true });
  })();
  document.addEventListener('fullscreenchange', stageResized);

  // Full screen is the picture with its row of keys.
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else $('main').requestFullscreen().catch(() => {});
  }
  // Keys typed after a click on a control of the page are the editor's, not
  // the control's.
  const giveBackKeys = () => { if (document.activeElement) document.activeElement.blur(); };
  $('full').addEventListener('click', () => { giveBackKeys(); toggleFullScreen(); });
  $('panel').addEventListener('click', (e) => { if (e.target.closest('a, button')) setTimeout(giveBackKeys, 0); });
  // A focus the page lost (to a control, a download, a file dialog, another
  // window) comes back with a click on the picture, which then does nothing
  // else, as a click that only activates a window.
  const focusAway = () => !document.hasFocus() ||
    (document.activeElement && document.activeElement !== document.body);
  let swallowed = 0;  // the buttons whose press only brought the focus back

  // Positions come from pointer events, which say where the pointer is to a
  // fraction of a pixel (mouse events cut it to whole CSS pixels), in device
  // pixels of the stage; the hot spot is the top left corner of a device
  // pixel, whose centre counts, as in the window. Buttons come from mouse
  // events, which, unlike pointer events, report a second button going down
  // while the first is held.
  let point = [0, 0];
  function track(e) {
    point = [(e.clientX - stageBox.left) * stageScale + 0.5, (e.clientY - stageBox.top) * stageScale + 0.5];
  }
  // Touches are screens.js's, also the mouse events a browser makes of them.
  let touching = false;
  const isTouch = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';
  window.addEventListener('pointermove', (e) => {
    if (isTouch(e)) return;
    track(e);
    push(MOVE, point);
  });
  window.addEventListener('pointerdown', (e) => {
    touching = isTouch(e);
    if (!touching) track(e);
  });
  stage.addEventListener('mousedown', (e) => {
    if (touching || e.target.closest('#ended')) return;
    // No focus moves (and no text is selected) on a click of the picture.
    e.preventDefault();
    const returning = focusAway();
    giveBackKeys();
    startSound();
    if (returning) { swallowed |= 1 << e.button; return; }
    push(BUTTON_DOWN, [...point, e.button]);
  });
  window.addEventListener('mouseup', (e) => {
    if (touching) return;
    if (swallowed & (1 << e.button)) { swallowed &= ~(1 << e.button); return; }
    push(BUTTON_UP, [...point, e.button]);
  });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => push(BLUR, []));

  // --- keys --------------------------------------------------------------------

  let leftAlt = false, rightAlt = false;
  function keyState(e, down) {
    if (e.code === 'AltLeft') leftAlt = down;
    if (e.code === 'AltRight') rightAlt = down;
  }
  // Keys the browser keeps: its developer tools and its own full screen.
  const browserKeys = new Set(['F11', 'F12']);
  document.addEventListener('keydown', (e) => {
    keyState(e, true);
    // A field of the page (the screen keyboard's, the pictures' options)
    // takes its own keys.
    if (!running || browserKeys.has(e.code) || e.target.closest('input[type=text], input[type=number], select')) return;
    // A key on another control of the page is the editor's too, and so are
    // the ones after it.
    e.preventDefault();
    if (e.target.closest('input, button, a')) giveBackKeys();
    startSound();
    const altGraph = e.getModifierState('AltGraph');
    let bits = 0;
    if (e.shiftKey) bits |= SHIFT;
    if (e.ctrlKey && !altGraph) bits |= CTRL;
    if (e.altKey && !altGraph) bits |= rightAlt && !leftAlt ? RIGHT_ALT : LEFT_ALT;
    if (altGraph) bits |= ALT_GRAPH;
    if (e.getModifierState('NumLock')) bits |= NUM_LOCK;
    const typed = [...e.key].length === 1 ? e.key : '';
    push(KEY, [bits, e.repeat ? 1 : 0], e.code + '\n' + typed);
  });
  document.addEventListener('keyup', (e) => keyState(e, false));

  // Touches, the key row and the panel's fold, which know the editor by these.
  flimmerkinScreens({
    stage,
    pointOf(e) { track(e); return point; },
    move(at) { push(MOVE, at); },
    buttonDown(at, button) { startSound(); push(BUTTON_DOWN, [...at, button]); },
    buttonUp(at, button) { push(BUTTON_UP, [...at, button]); },
    key(code, typed, bits) { startSound(); push(KEY, [bits, 0], code + '\n' + typed); },
    giveBackKeys,
    startSound,
  });

  // --- sound ---------------------------------------------------------------------

  // Browsers let a page make sound only after a gesture; tones before the
  // first one go unheard. The context sleeps again when nothing plays.
  let audio = null, volume = null, soundEnd = 0, hush = 0;
  function startSound() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    volume = audio.createGain();
    volume.gain.value = 0.12;
    volume.connect(audio.destination);
    // A running context keeps an audio thread busy even in silence.
    audio.suspend();
  }
  function sound(hz, ms) {
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume();
    const start = Math.max(audio.currentTime, soundEnd);
    soundEnd = start + ms / 1000;
    // Out of hearing range the speaker is as good as silent.
    if (hz >= 20 && hz <= 20000) {
      const wave = audio.createOscillator();
      wave.type = 'square';
      wave.frequency.value = hz;
      wave.connect(volume);
      wave.start(start);
      wave.stop(soundEnd);
    }
    clearTimeout(hush);
    hush = setTimeout(() => audio.suspend(), (soundEnd - audio.currentTime) * 1000 + 2000);
  }

  // --- the work folder -------------------------------------------------------------

  let logo = null;
  let storage = null;  // the folder in the browser's storage (storage.js)

  async function openWork() {
    const FS = module.FS;
    if (!storage) {
      try {
        storage = await openWorkStorage(FS, WORK, {
          onChange: listClips,
          onError: (paths, err) => tell(`Could not keep ${paths.map(baseName).join(', ')} in the browser's ` +
                                        `storage (${err}): it stays only while this page is open.`),
        });
      } catch (err) {
        FS.mkdirTree(WORK);
        storage = { flush() {}, saved: () => Promise.resolve(), writeOwn: (path, bytes) => FS.writeFile(path, bytes) };
        tell(`This browser keeps no files for the page (${err}): clips stay only while it is open.`);
      }
    }
    // The logo is the site's: one lost or damaged in the browser's storage
    // would stop every start.
    storage.writeOwn(WORK + '/flim.GFX', logo);
    FS.chdir(WORK);
    listClips();
    noteRecoveryCopies();
  }

  const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
  const isClip = (name) => /\.cli$/i.test(name);
  const picturesFor = flimmerkinExport({ module: () => module, status: tell, giveBackKeys });
  const isRecoveryCopy = (name) => /^RECOVER(Y|[1-9])\.CLI$/i.test(name);
  const clipNames = () => module.FS.readdir(WORK).filter((n) => isClip(n) && module.FS.isFile(module.FS.stat(WORK + '/' + n).mode)).sort();

  let links = [];
  function offer(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.textContent = name;
    links.push(a.href);
    return a;
  }
  function listClips() {
    const FS = module.FS;
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    const list = $('clips');
    list.replaceChildren();
    for (const name of clipNames()) {
      const bytes = FS.readFile(WORK + '/' + name);
      const item = document.createElement('li');
      const remove = document.createElement('button');
      remove.className = 'delete';
      remove.textContent = '\u00d7';
      remove.title = 'Delete ' + name;
      remove.addEventListener('click', () => deleteClip(name));
      item.append(offer(new Blob([bytes], { type: 'application/octet-stream' }), name),
                  ` ${bytes.length} bytes `, remove, picturesFor(name, () => FS.readFile(WORK + '/' + name)));
      list.append(item);
    }
    const notice = $('recovery');
    if (notice.hidden) return;
    // A copy gone (loaded and filed, or deleted) needs no word any more.
    const left = recoveryCopies.filter((n) => clipNames().includes(n));
    if (left.length !== recoveryCopies.length) showRecoveryCopies(left);
  }

  // At a start, the clips that an earlier session kept when it went unsaved.
  let recoveryCopies = [];
  function noteRecoveryCopies() { showRecoveryCopies(clipNames().filter(isRecoveryCopy)); }
  function showRecoveryCopies(names) {
    recoveryCopies = names;
    const notice = $('recovery');
    notice.hidden = !names.length;
    if (!names.length) return;
    const stems = names.map((n) => n.slice(0, -4));
    notice.textContent = (names.length === 1 ? `An unsaved clip was kept as ${names[0]}. `
      : `Unsaved clips were kept as ${names.join(', ')}. `) +
      `To load it, press L on the editor screen, type ${stems.join(' or ')} and press Enter; then save it under a name of its own.`;
  }

  function deleteClip(name) {
    giveBackKeys();
    if (!confirm(`Delete ${name} from the work folder? It cannot be brought back.`)) return;
    try {
      module.FS.unlink(WORK + '/' + name);
      tell(`${name} deleted`);
    } catch (err) {
      tell(`${name} could not be deleted: ${err}`);
    }
    storage.flush();
  }

  let told = [];
  function tell(text, more) {
    told = more ? [...told, text] : [text];
    $('status').textContent = told.join('\n');
  }

  // The editor's own rules on files from elsewhere (page_files in the
  // program): what is a clip, what name it can type, which file a name finds.
  const LARGEST_CLIP = 7 + 22016;
  const BROUGHT_IN_CLIP = 0, NAME_FINE = 0;
  // Called straight, not through ccall, which takes any call made while the
  // program sleeps for one that started to sleep itself. Texts and bytes go
  // in through the program's heap; the answer is text.
  function ask(name, ...args) {
    const held = [];
    const cArgs = args.map((a) => {
      if (typeof a === 'number') return a;
      const bytes = typeof a === 'string' ? new TextEncoder().encode(a + '\0') : a;
      const at = module._malloc(Math.max(bytes.length, 1));
      module.HEAPU8.set(bytes, at);
      held.push(at);
      return at;
    });
    try {
      const at = module['_' + name](...cArgs), heap = module.HEAPU8;
      return new TextDecoder().decode(heap.subarray(at, heap.indexOf(0, at)));
    } finally {
      for (const at of held) module._free(at);
    }
  }
  function checkClip(size, head) {
    const [verdict, reason] = ask('flim_check_clip', size, head, head.length).split('\n');
    return { ok: +verdict === BROUGHT_IN_CLIP, reason };
  }
  function nameFor(fileName, variant) {
    const [trouble, name, why] = ask('flim_name_for', fileName.normalize('NFC'), variant).split('\n');
    return { fine: +trouble === NAME_FINE, name, why };
  }
  const found = (name) => ask('flim_found_name', name);

  // The name a file comes in under: its own when the editor can type it,
  // otherwise one the page proposes and the user may change; null when the
  // user would rather not bring it in.
  function nameToKeep(fileName) {
    let first = nameFor(fileName, 0);
    if (first.fine) return first.name;
    let proposal = first.name;
    for (let v = 1; found(proposal) && v < 100; v++) proposal = nameFor(fileName, v).name;
    let question = `${fileName}: ${first.why}, so the editor could not load it by its name. Bring it in as:`;
    for (;;) {
      const typed = prompt(question, proposal.slice(0, -4));
      if (typed === null) return null;
      const answer = nameFor(isClip(typed) ? typed : typed + '.CLI', 0);
      if (answer.fine) return answer.name;
      question = `${typed}: ${answer.why}. Bring ${fileName} in as:`;
      proposal = answer.name;
    }
  }

  // Clips from elsewhere, checked as Load Clip reads them, under the
  // capitals the editor writes; the editor finds names in any case, so a
  // clash is one in any case too. Pictures among them (a PNG sheet, 8 frame
  // PNGs or a GIF) come in together as one clip, made as flimmerk-clip
  // import makes it with the import options, named after the first of them.
  const clipOfPictures = flimmerkinImport(() => module);
  async function bringIn(files) {
    if (!module || !storage) return;
    const FS = module.FS;
    let more = false;
    const say = (text) => { tell(text, more); more = true; };
    function keep(fileName, bytes, shownAs) {
      const name = nameToKeep(fileName);
      if (name === null) { say(`${shownAs} was not brought in.`); return; }
      const clash = found(name);
      if (clash && !confirm(`${clash} is already in the work folder. Replace it?`)) return;
      if (clash && clash !== name) FS.unlink(WORK + '/' + clash);
      FS.writeFile(WORK + '/' + name, bytes);
      say(name === shownAs ? `${name} brought in` : `${shownAs} brought in as ${name}`);
    }
    const pictures = [];
    for (const file of files) {
      const head = new Uint8Array(await file.slice(0, LARGEST_CLIP + 1).arrayBuffer());
      const kind = flimmerkinPictureKind(head, file.name);
      if (kind) { pictures.push({ file, kind }); continue; }
      const check = checkClip(file.size, head);
      if (!check.ok) { say(`${file.name} was not brought in: ${check.reason}.`); continue; }
      keep(file.name, head, file.name);
    }
    if (pictures.length) {
      // Frames in the order of their names, as a shell lists them (_2 before _10).
      pictures.sort((a, b) => a.file.name.localeCompare(b.file.name, undefined, { numeric: true }));
      const shownAs = pictures.length === 1 ? pictures[0].file.name : `${pictures[0].file.name} and the others`;
      try {
        for (const p of pictures) p.bytes = new Uint8Array(await p.file.arrayBuffer());
        const clip = await clipOfPictures(pictures);
        const stem = pictures[0].file.name.replace(/\.[^.]*$/, '');
        keep((pictures.length > 1 ? stem.replace(/[_ -]?0*1$/, '') || stem : stem) + '.CLI', clip, shownAs);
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

  // --- running and ending ------------------------------------------------------------

  // The box over the picture that says why the program is not running;
  // again: whether Start again can help.
  function stopped(text, again) {
    $('ended-text').textContent = text;
    $('again').hidden = !again;
    $('ended').classList.add('shown');
    if (again) $('again').focus();
  }

  async function start() {
    $('ended').classList.remove('shown');
    page.ended = null;
    events.length = 0;
    consoleText = '';
    consoleBox.textContent = '';
    await openWork();
    running = true;
    stageResized();
    let exitStatus = 1, crash = '';
    try {
      exitStatus = await module.ccall('flim_run', 'number', [], [], { async: true });
    } catch (err) {
      crash = String(err);
    }
    running = false;
    sleeper = null;
    page.graphics(false);
    page.ended = { status: exitStatus, crash };
    storage.flush();
    // A program that crashed cannot run again in this page.
    if (crash) stopped(`FLIMMERK stopped: ${crash}. Reload the page to start it again; the clips listed beside ` +
                       'it are kept.', false);
    else if (exitStatus === 0) stopped('FLIMMERK has ended.', true);
    else stopped('FLIMMERK stopped after an error: ' + (consoleText.trim() || 'status ' + exitStatus) +
                 ' Start it again, or reload the page.', true);
    await storage.saved();
  }
  $('again').addEventListener('click', () => start());

  // Leaving the page (closing the tab, reloading, going elsewhere) with a
  // clip that no file holds asks first; the browser words the question.
  window.addEventListener('beforeunload', (e) => {
    if (storage) storage.flush();
    if (!page.unsaved()) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // Browsers fetch no program from a file:// page: it has to come from a
  // web server.
  if (location.protocol === 'file:') {
    stopped('This page has to be opened from a web server, not as a file: serve its folder over HTTP ' +
            '(any static web server does) and open the http:// address it gives.', false);
    return;
  }
  const logoFetched = fetch('flim.GFX').then((r) => {
    if (!r.ok) throw new Error(`the site has no flim.GFX beside the page (the server answered ${r.status})`);
    return r.arrayBuffer();
  });
  Promise.all([createFlimmerk ? createFlimmerk({ page }) : Promise.reject(new Error('flimmerk.js did not load')),
               logoFetched]).then(([m, bytes]) => {
    module = m;
    logo = new Uint8Array(bytes);
    start();
  }, (err) => {
    stopped(`FLIMMERK could not be loaded: ${err.message || err}. Reload the page; if this stays, the site's ` +
            'folder is incomplete: it needs index.html, storage.js, app.js, flimmerk.js, flimmerk.wasm and flim.GFX.',
            false);
  });
}
