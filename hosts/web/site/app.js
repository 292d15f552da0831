// The page around the editor: it gathers the events of the canvas and the
// keyboard for the web host (hosts/web/web_host.cpp, through page.js), shows
// its pictures, plays its tones, keeps the work folder in the browser's
// storage, lists the clips for download and brings clips in. Loaded by
// index.html before the compiled program (flimmerk.js).
'use strict';

function flimmerkinStart(createFlimmerk) {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), canvas = $('screen'), consoleBox = $('console');
  const ctx = canvas.getContext('2d', { alpha: false });
  let image = null;  // the program's picture, seen where it is in its memory
  const WORK = '/work';

  // Kinds of event, as web_host.cpp numbers them.
  const RESIZE = 1, MOVE = 2, BUTTON_DOWN = 3, BUTTON_UP = 4, KEY = 5, BLUR = 6;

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
    // Moves in a row: only the newest position matters.
    if (kind === MOVE && last && last.kind === MOVE) last.nums = nums;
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
    toggleFullScreen,
    screenshot(rgba, name) {
      const shot = document.createElement('canvas');
      shot.width = 640;
      shot.height = 350;
      shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), 640, 350), 0, 0);
      shot.toBlob((png) => offer(png, name).click(), 'image/png');
    },
    saved,
    work: () => module && module.FS,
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
    giveBackKeys();
    startSound();
    push(BUTTON_DOWN, [...point, e.button]);
  });
  window.addEventListener('mouseup', (e) => { if (!touching) push(BUTTON_UP, [...point, e.button]); });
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
    if (!running || e.target.closest('input, button, a') || browserKeys.has(e.code)) return;
    e.preventDefault();
    startSound();
    const altGraph = e.getModifierState('AltGraph');
    let bits = 0;
    if (e.shiftKey) bits |= 1;
    if (e.ctrlKey && !altGraph) bits |= 2;
    if (e.altKey && !altGraph) bits |= rightAlt && !leftAlt ? 8 : 4;
    if (altGraph) bits |= 16;
    if (e.getModifierState('NumLock')) bits |= 32;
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
  let syncing = null, syncAgain = false;
  const waiting = [];

  // Every file the program wrote, renamed or removed goes to the browser's
  // storage: the file services' close, rename and unlink are watched, so the
  // editor needs to know nothing of it, and a command that wrote nothing
  // costs nothing.
  function watch(FS) {
    // The program's paths are relative to the work folder, its current one.
    const inWork = (p) => typeof p === 'string' && (p.startsWith(WORK + '/') || !p.startsWith('/'));
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0 && inWork(stream.path);
      const r = close.apply(this, arguments);
      if (wrote) changed();
      return r;
    };
    for (const name of ['rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function (path, other) {
        const r = original.apply(this, arguments);
        if (inWork(path) || inWork(other)) changed();
        return r;
      };
    }
  }

  function syncfs(populate) {
    return new Promise((resolve, reject) =>
      module.FS.syncfs(populate, (err) => (err ? reject(err) : resolve())));
  }

  function changed() {
    if (syncing) { syncAgain = true; return; }
    syncing = new Promise((resolve) => setTimeout(resolve, 0))
      .then(() => syncfs(false))
      .catch((err) => status('Could not keep the work folder in the browser: ' + err))
      .then(() => {
        syncing = null;
        try {
          listClips();
        } catch (err) {
          status('Could not list the clips: ' + err);
        }
        if (syncAgain) { syncAgain = false; changed(); }
        else while (waiting.length) waiting.shift()();
      });
  }

  // Resolves once everything written so far is in the browser's storage.
  function saved() {
    return syncing || syncAgain ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
  }

  let workOpen = false;
  async function openWork() {
    const FS = module.FS;
    if (!workOpen) {
      FS.mkdir(WORK);
      FS.mount(FS.filesystems.IDBFS, {}, WORK);
      await syncfs(true);
      watch(FS);
      workOpen = true;
    }
    // The logo is the site's: one lost or damaged in the browser's storage
    // would stop every start.
    const path = WORK + '/flim.GFX';
    const kept = FS.analyzePath(path).exists ? FS.readFile(path) : null;
    if (!kept || kept.length !== logo.length || kept.some((b, i) => b !== logo[i])) FS.writeFile(path, logo);
    FS.chdir(WORK);
    listClips();
  }

  const isClip = (name) => /\.cli$/i.test(name);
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
    for (const name of FS.readdir(WORK).filter(isClip).sort()) {
      const bytes = FS.readFile(WORK + '/' + name);
      const item = document.createElement('li');
      item.append(offer(new Blob([bytes], { type: 'application/octet-stream' }), name),
                  ` ${bytes.length} bytes`);
      list.append(item);
    }
  }

  function status(text) { $('status').textContent = text; }

  // Clips from elsewhere, under the upper-case names the editor writes; the
  // editor finds names in any case, so a clash is one in any case too.
  async function bringIn(files) {
    const FS = module.FS;
    for (const file of files) {
      if (!isClip(file.name)) { status(`${file.name} is not a clip (.CLI)`); continue; }
      const name = file.name.toUpperCase();
      const clash = FS.readdir(WORK).find((n) => n.toUpperCase() === name);
      if (clash && !confirm(`${clash} is already in the work folder. Replace it?`)) continue;
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (clash && clash !== name) FS.unlink(WORK + '/' + clash);
      FS.writeFile(WORK + '/' + name, bytes);
      status(`${name} brought in`);
    }
  }
  $('bring').addEventListener('change', (e) => {
    bringIn([...e.target.files]).finally(() => { e.target.value = ''; giveBackKeys(); });
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); $('panel').classList.add('drop'); });
  document.addEventListener('dragleave', () => $('panel').classList.remove('drop'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    $('panel').classList.remove('drop');
    bringIn([...e.dataTransfer.files]);
  });

  // --- running and ending ------------------------------------------------------------

  async function start() {
    $('ended').classList.remove('shown');
    page.ended = null;
    events.length = 0;
    consoleText = '';
    consoleBox.textContent = '';
    await openWork();
    running = true;
    stageResized();
    let status = 1, crash = '';
    try {
      status = await module.ccall('flim_run', 'number', [], [], { async: true });
    } catch (err) {
      crash = String(err);
    }
    running = false;
    sleeper = null;
    page.graphics(false);
    page.ended = { status, crash };
    const text = crash ? 'FLIMMERK stopped: ' + crash
      : status === 0 ? 'FLIMMERK has ended.'
      : 'FLIMMERK stopped after an error: ' + (consoleText.trim() || 'status ' + status);
    $('ended-text').textContent = text;
    $('ended').classList.add('shown');
    $('again').focus();
    await saved();
  }
  $('again').addEventListener('click', () => start());

  Promise.all([createFlimmerk({ page }), fetch('flim.GFX').then((r) => r.arrayBuffer())]).then(([m, bytes]) => {
    module = m;
    logo = new Uint8Array(bytes);
    start();
  });
}
