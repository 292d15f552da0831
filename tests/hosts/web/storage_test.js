// The page's work folder in headless Chromium: the table of file sequences
// (tests/fixtures/file_sequences.json) in one tab and two, against what a
// POSIX folder does; then driven as a user would: two tabs that save and
// bring in clips at the same time (every clip kept, each listed in both and
// loaded by the other, and one name saved in both ending up whole and the
// same everywhere); a tab told that another saved over its clip; files
// refused at bring-in; names the editor cannot type; deleting a clip saved
// twice; keys and clicks after a page control; the question before a page
// with an unsaved clip is left; the recovery copy gone once the clip is
// saved, after a tab was closed (150 ms after a change too) and after the
// browser was killed; empty files of an older page's storage cleaned at
// start; names beyond ASCII typed and brought in; what the page says when it
// cannot start.
//
//   node storage_test.js SITES FILE_PAGE WORKDIR
//
// SITES is the address of a folder of sites: page/ (the page as built),
// nologo/ (without flim.GFX) and badlogo/ (a damaged one); FILE_PAGE the
// page as a file:// address; WORKDIR a folder of the test's own for files
// to bring in.
'use strict';
const fs = require('fs');
const path = require('path');
const { launchChromium, startChromium } = require('./chromium');
const { fail, step, pictureBox, pointOf } = require('./support');

const [sites, filePage, workDir] = process.argv.slice(2);
const url = sites + 'page/';
const W = 640, H = 350;

// The mouse goes to the tab in front, as a user's does: Chromium passes the
// moves of a mouse over a tab behind another on only about once a second.
async function move(page, x, y) {
  await page.bringToFront();
  const [px, py] = pointOf(await pictureBox(page), x, y);
  await page.mouse.move(px, py);
}
async function clickOn(page, selector) {
  await page.bringToFront();
  await page.click(selector);
}
async function click(page, button, x, y) {
  await move(page, x, y);
  await page.mouse.down({ button });
  await page.waitForTimeout(30);
  await page.mouse.up({ button });
  await page.waitForTimeout(30);
}
// A letter a US keyboard lacks comes as a German keyboard sends ä, from the
// key that is Quote on a US one (playwright presses no such key).
async function typeName(page, command, name) {
  await page.keyboard.press(command);
  await page.waitForTimeout(50);
  for (const c of name) {
    if (c < '\x80') await page.keyboard.press(c);
    else await page.evaluate((key) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key, code: 'Quote', bubbles: true })), c);
  }
  await page.keyboard.press('Enter');
  await page.waitForTimeout(100);
}

// The colour number of screen pixel (x, y) as the canvas shows it: the
// palette colour most of the device pixels whose centres fall on it show
// (the page's sharp scaler blends those that straddle two screen pixels);
// -1 when none shows one.
const palette = ['0,0,0', '0,0,170', '0,170,0', '0,170,170', '170,0,0', '170,0,170', '170,85,0', '170,170,170',
                 '85,85,85', '85,85,255', '85,255,85', '85,255,255', '255,85,85', '255,85,255', '255,255,85',
                 '255,255,255'];
async function colourAt(page, x, y) {
  const box = await pictureBox(page);
  const seen = await page.evaluate(({ x, y, box, W, H }) => {
    const canvas = document.getElementById('screen');
    const scale = canvas.width / canvas.getBoundingClientRect().width;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const span = (at, size, n, v) => [Math.round((at + (v * size) / n) * scale), Math.round((at + ((v + 1) * size) / n) * scale)];
    const [x0, x1] = span(box.x - stage.left, box.w, W, x), [y0, y1] = span(box.y - stage.top, box.h, H, y);
    const d = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
    const out = [];
    for (let i = 0; i < d.length; i += 4) out.push(d[i] + ',' + d[i + 1] + ',' + d[i + 2]);
    return out;
  }, { x, y, box, W, H });
  const counts = new Map();
  for (const rgb of seen) if (palette.includes(rgb)) counts.set(rgb, (counts.get(rgb) || 0) + 1);
  const best = [...counts].sort((p, q) => q[1] - p[1])[0];
  return best ? palette.indexOf(best[0]) : -1;
}
async function expectColour(page, what, x, y, colour) {
  const until = Date.now() + 3000;
  for (;;) {
    const seen = await colourAt(page, x, y);
    if (seen === colour) return;
    if (Date.now() > until) fail(`${what}: pixel (${x},${y}) shows colour ${seen}, not ${colour}`);
    await page.waitForTimeout(30);
  }
}

// The first thumbnail's top left pixel is the colour frame 1 has there.
const firstThumb = (page) => colourAt(page, 580, 23);

async function openEditor(context) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1920, height: 1080 });
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
  await move(page, 201, 151);
  await page.keyboard.press('Shift');
  await expectColour(page, 'the editor screen', 580, 23, 8);
  return page;
}

// A clip of one colour in frame 1's top left cell, saved under name.
async function saveClip(page, colour, name) {
  await click(page, 'left', 30, 36 + 20 * colour);
  await click(page, 'left', 69, 26);
  await click(page, 'right', 600, 30);
  await typeName(page, 's', name);
}
async function loadClip(page, name, colour) {
  await typeName(page, 'l', name);
  await expectColour(page, `${name} loaded`, 580, 23, colour);
}

const listed = (page) => page.$$eval('#clips a', (links) => links.map((a) => a.download));
async function expectListed(page, what, names) {
  const until = Date.now() + 3000;
  for (;;) {
    const seen = await listed(page);
    if (names.every((n) => seen.includes(n))) return Date.now();
    if (Date.now() > until) fail(`${what}: the list holds ${seen.join(' ')}, not ${names.join(' ')}`);
    await page.waitForTimeout(20);
  }
}

// What the browser's storage holds: each path with its bytes (base64).
const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/work');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const tx = open.result.transaction('FILE_DATA');
    const keys = tx.objectStore('FILE_DATA').getAllKeys(), values = tx.objectStore('FILE_DATA').getAll();
    tx.oncomplete = () => {
      const out = {};
      keys.result.forEach((k, i) => {
        const c = values.result[i].contents;
        out[k] = c ? btoa(String.fromCharCode(...c)) : null;
      });
      open.result.close();
      resolve(out);
    };
  };
}));
// A file of the tab's work folder (base64), null when there is none.
const folderFile = (page, name) => page.evaluate((name) => {
  const FS = window.flimmerkin.work();
  return FS.analyzePath('/work/' + name).exists ? btoa(String.fromCharCode(...FS.readFile('/work/' + name))) : null;
}, name);

// The recovery copy the storage holds, once there is one (its name).
async function recoveryCopy(page, what) {
  const until = Date.now() + 5000;
  for (;;) {
    const name = Object.keys(await storedFiles(page)).map((p) => p.slice(6)).find((n) => /^RECOVER(Y|[1-9])\.CLI$/.test(n));
    if (name) return name;
    if (Date.now() > until) fail(`${what}: no recovery copy in the storage`);
    await page.waitForTimeout(100);
  }
}
// A frame of one colour stored: the clip is no file's now.
async function storeFrame(page, colour) {
  await click(page, 'left', 30, 36 + 20 * colour);
  await click(page, 'left', 69, 26);
  await click(page, 'right', 600, 30);
  await expectColour(page, 'the frame stored', 580, 23, colour);
}
// The page names the recovery copy and how to load it.
async function expectRecoveryNotice(page, name) {
  const notice = await page.$eval('#recovery', (e) => (e.hidden ? '' : e.textContent));
  if (!notice.includes(name) || !notice.includes('press L') || !notice.includes(name.slice(0, -4) + ' '))
    fail(`the page says "${notice}" of ${name}`);
}

const isRecoveryName = (n) => /^RECOVER(Y|[1-9])\.CLI$/.test(n);
const storedRecoveryNames = async (page) => Object.keys(await storedFiles(page)).map((p) => p.slice(6)).filter(isRecoveryName);

// The table's steps as the editor's file services do them in the page (the
// calls the program's file system gets from them): a save writes a file of
// its own and renames it over the name; a claim, where the file system has no
// hard links, takes the name empty, then renames its file over it.
const sequences = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'fixtures', 'file_sequences.json'))).sequences;
async function fileStep(page, [, what, name, text]) {
  await page.evaluate(({ what, name, text }) => {
    const FS = window.flimmerkin.work();
    const at = (n) => '/work/' + n, temp = at('.' + name + '.1.saving');
    if (what === 'save') {
      FS.writeFile(temp, text);
      FS.rename(temp, at(name));
    } else if (what === 'claim') {
      FS.writeFile(temp, text);
      try {
        FS.close(FS.open(at(name), 1 | 64 | 128));  // O_WRONLY | O_CREAT | O_EXCL
      } catch (err) {
        FS.unlink(temp);
        return;
      }
      FS.rename(temp, at(name));
    } else if (what === 'delete') {
      FS.unlink(at(name));
    } else if (what === 'rename') {
      FS.rename(at(name), at(text));
    }
  }, { what, name, text }).catch((err) => fail(`${what} ${name} ${text || ''}: ${err.message}`));
  await page.evaluate(() => window.flimmerkin.saved());
}
// The names as a tab's folder has them: listed (readdir) and looked up by
// path, each with its text.
const folderView = (page, names) => page.evaluate((names) => {
  const FS = window.flimmerkin.work();
  const listed = FS.readdir('/work'), view = { listed: {}, found: {} };
  for (const n of names) {
    if (listed.includes(n)) view.listed[n] = FS.readFile('/work/' + n, { encoding: 'utf8' });
    if (FS.analyzePath('/work/' + n).exists) view.found[n] = FS.readFile('/work/' + n, { encoding: 'utf8' });
  }
  return view;
}, names);
const storedView = async (page, names) => {
  const stored = await storedFiles(page), out = {};
  for (const n of names) if ('/work/' + n in stored) out[n] = Buffer.from(stored['/work/' + n] || '', 'base64').toString();
  return out;
};
const same = (x, y) => JSON.stringify(Object.entries(x).sort()) === JSON.stringify(Object.entries(y).sort());
const namesOf = (sequence) => [...new Set(sequence.steps.flatMap(([, what, name, text]) => (what === 'rename' ? [name, text] : [name])))];

async function bringIn(page, file, dialogs = []) {
  const answers = [...dialogs];
  const asked = [];
  const answer = (d) => {
    const a = answers.shift();
    asked.push({ type: d.type(), message: d.message(), proposal: d.defaultValue() });
    // true takes what the page proposes, a text answers with it.
    if (a === false || a === undefined) d.dismiss(); else d.accept(typeof a === 'string' ? a : d.defaultValue());
  };
  page.on('dialog', answer);
  const before = await page.$eval('#status', (s) => s.textContent);
  await page.setInputFiles('#bring', file);
  await page.waitForFunction((b) => document.getElementById('status').textContent !== b, before, { timeout: 3000 })
    .catch(() => fail(`bringing ${file} in told nothing`));
  await page.evaluate(() => window.flimmerkin.saved());
  page.off('dialog', answer);
  return { asked, status: await page.$eval('#status', (s) => s.textContent) };
}

(async () => {
  const browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, acceptDownloads: true });
  const a = await openEditor(context);
  const b = await openEditor(context);

  // Each sequence of the table leaves in both tabs' folders (listed and
  // looked up) and in the storage what a POSIX folder has after it, and so
  // does the folder of a tab opened after them all.
  step('the table of file sequences');
  const tabs = { a, b };
  for (const sequence of sequences) {
    const names = namesOf(sequence);
    for (const s of sequence.steps) {
      await fileStep(tabs[s[0]], s);
      // The other tab has heard of it before the next step.
      const other = tabs[s[0] === 'a' ? 'b' : 'a'], here = (await folderView(tabs[s[0]], names)).listed;
      for (const until = Date.now() + 2000; Date.now() < until && !same((await folderView(other, names)).listed, here);)
        await other.waitForTimeout(10);
    }
    for (const [tab, p] of Object.entries(tabs)) {
      const view = await folderView(p, names);
      for (const [how, seen] of [['lists', view.listed], ['finds by name', view.found]])
        if (!same(seen, sequence.after))
          fail(`${sequence.what}: tab ${tab} ${how} ${JSON.stringify(seen)}, not ${JSON.stringify(sequence.after)}`);
    }
    const stored = await storedView(a, names);
    if (!same(stored, sequence.after))
      fail(`${sequence.what}: the storage holds ${JSON.stringify(stored)}, not ${JSON.stringify(sequence.after)}`);
  }
  const fresh = await openEditor(context);
  for (const sequence of sequences) {
    const view = await folderView(fresh, namesOf(sequence));
    if (!same(view.listed, sequence.after) || !same(view.found, sequence.after))
      fail(`${sequence.what}: a new tab has ${JSON.stringify(view)}, not ${JSON.stringify(sequence.after)}`);
  }
  await fresh.close();
  // (What the sequences left goes, for the steps below.)
  for (const name of [...new Set(sequences.flatMap((q) => Object.keys(q.after)))]) await fileStep(a, ['a', 'delete', name]);
  await b.waitForTimeout(200);
  if (Object.keys(await storedFiles(a)).length) fail(`the storage still holds ${Object.keys(await storedFiles(a)).join(' ')}`);

  // Each tab saves a clip of its own: both are kept, each tab lists both and
  // loads the other's without a reload.
  step('a clip saved in each tab');
  await saveClip(a, 1, 'TABA');
  await saveClip(b, 4, 'TABB');
  await Promise.all([a, b].map((p) => p.evaluate(() => window.flimmerkin.saved())));
  const savedAt = Date.now();
  const seenAt = await Promise.all([expectListed(a, 'tab A', ['TABA.CLI', 'TABB.CLI']),
                                    expectListed(b, 'tab B', ['TABA.CLI', 'TABB.CLI'])]);
  step(`both clips listed in both tabs ${Math.max(...seenAt) - savedAt} ms after the saves were stored`);
  await loadClip(a, 'TABB', 4);
  await loadClip(b, 'taba', 1);
  const clipBytes = Buffer.from(await folderFile(a, 'TABA.CLI'), 'base64');
  if (clipBytes.length !== 22007) fail(`TABA.CLI has ${clipBytes.length} bytes`);

  // One name saved in both tabs at once: whichever came last, every tab and
  // the storage hold that one clip, whole.
  step('one name saved in both tabs at once');
  for (const [p, colour] of [[a, 2], [b, 5]]) {
    await click(p, 'left', 30, 36 + 20 * colour);
    await click(p, 'left', 69, 26);
    await click(p, 'right', 600, 30);
    await p.keyboard.press('s');
    await p.waitForTimeout(50);
    await p.keyboard.type('SAME');
  }
  await Promise.all([a.keyboard.press('Enter'), b.keyboard.press('Enter')]);
  await Promise.all([a, b].map((p) => p.evaluate(() => window.flimmerkin.saved())));
  await a.waitForTimeout(500);
  const kept = (await storedFiles(a))['/work/SAME.CLI'];
  if (!kept || Buffer.from(kept, 'base64').length !== 22007) fail('SAME.CLI is not whole in the storage');
  for (const [p, tab] of [[a, 'A'], [b, 'B']])
    if ((await folderFile(p, 'SAME.CLI')) !== kept) fail(`tab ${tab} holds another SAME.CLI than the storage`);
  await typeName(a, 'l', 'SAME');
  const sameColour = await firstThumb(a);
  if (sameColour !== 2 && sameColour !== 5) fail(`SAME.CLI loads as colour ${sameColour}`);
  await loadClip(b, 'SAME', sameColour);

  // A tab whose clip another tab saved over has a clip that no file holds
  // now: its title says so again, and the page says what happened.
  step('the open clip saved over in another tab');
  if (await b.title() !== 'SAME.CLI - Flimmerkin') fail(`tab B's title is "${await b.title()}" after loading SAME.CLI`);
  await saveClip(a, 3, 'SAME');
  await a.evaluate(() => window.flimmerkin.saved());
  await b.waitForFunction(() => document.title === '*SAME.CLI - Flimmerkin', null, { timeout: 3000 })
    .catch(async () => fail(`tab B's title is "${await b.title()}" after tab A saved over SAME.CLI`));
  const toldB = await b.$eval('#status', (s) => s.textContent);
  if (!/SAME\.CLI.*changed.*another tab/.test(toldB)) fail(`tab B says "${toldB}" after tab A saved over SAME.CLI`);
  if (await a.title() !== 'SAME.CLI - Flimmerkin') fail(`tab A's title is "${await a.title()}" after its save`);
  await loadClip(b, 'SAME', 3);
  if (await b.title() !== 'SAME.CLI - Flimmerkin') fail(`tab B's title is "${await b.title()}" after loading SAME.CLI again`);

  // Both tabs bring clips in at the same moment: all are kept.
  step('clips brought in in both tabs at once');
  const inA = path.join(workDir, 'in-a', 'broughta.cli'), inB = path.join(workDir, 'in-b', 'BROUGHTB.CLI');
  for (const f of [inA, inB]) {
    fs.mkdirSync(path.dirname(f), { recursive: true });
    fs.writeFileSync(f, clipBytes);
  }
  await Promise.all([bringIn(a, inA), bringIn(b, inB)]);
  const all = ['TABA.CLI', 'TABB.CLI', 'SAME.CLI', 'BROUGHTA.CLI', 'BROUGHTB.CLI'];
  await Promise.all([expectListed(a, 'tab A', all), expectListed(b, 'tab B', all)]);
  await loadClip(b, 'broughta', 1);
  const storedNames = Object.keys(await storedFiles(a)).sort();
  if (storedNames.join() !== all.map((n) => '/work/' + n).sort().join())
    fail(`the storage holds ${storedNames.join(' ')}: only the clips belong there`);

  // Files that are no clip the editor loads are refused, each with a
  // message naming it, and nothing is stored.
  step('bad files refused at bring-in');
  const bad = path.join(workDir, 'bad');
  fs.mkdirSync(bad);
  const png = Buffer.alloc(22007);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(png);
  const wide = Buffer.from(clipBytes);
  wide[7 + 2 * 2752] = 61;  // frame 3's width
  const rows = [
    ['EMPTY.CLI', Buffer.alloc(0), 'the file is empty'],
    ['CUT.CLI', clipBytes.subarray(0, 1000), 'the clip is damaged: the file ends before the length its header gives'],
    ['WIDE.CLI', wide, 'the clip is damaged: a frame is larger than the 60x115 pixels a strip cell can show ' +
                       '(frame 3: 61x47)'],
    ['PICTURE.CLI', png, 'it is no clip'],
    ['HUGE.CLI', null, 'it is 209715200 bytes, more than the 22023 a clip can be'],
  ];
  const storedBefore = await storedFiles(a);
  for (const [name, bytes, reason] of rows) {
    const file = path.join(bad, name);
    if (bytes) fs.writeFileSync(file, bytes);
    else fs.truncateSync((fs.writeFileSync(file, ''), file), 200 << 20);  // sparse: nothing is read
    const { status, asked } = await bringIn(a, file);
    if (!status.startsWith(`${name} was not brought in: `) || !status.includes(reason))
      fail(`bringing ${name} in said "${status}", not the reason "${reason}"`);
    if (asked.length) fail(`bringing ${name} in asked "${asked[0].message}"`);
  }
  if (JSON.stringify(await storedFiles(a)) !== JSON.stringify(storedBefore)) fail('a refused file changed the storage');
  if ((await listed(a)).length !== all.length) fail('a refused file is listed');

  // A name the editor cannot type comes in under one it can, proposed and
  // shown; the user may give another. Either is loaded by typing it.
  step('names the editor cannot type');
  const odd = path.join(workDir, 'names');
  fs.mkdirSync(odd);
  const walk = path.join(odd, 'walk cycle.cli');
  fs.writeFileSync(walk, clipBytes);
  let r = await bringIn(a, walk, [true]);
  if (r.asked.length !== 1 || r.asked[0].type !== 'prompt' || r.asked[0].proposal !== 'WALKCY~1' ||
      !r.asked[0].message.includes('walk cycle.cli'))
    fail(`bringing "walk cycle.cli" in asked ${JSON.stringify(r.asked)}`);
  if (r.status !== 'walk cycle.cli brought in as WALKCY~1.CLI') fail(`it said "${r.status}"`);
  // The same file again: the first proposal is taken now.
  r = await bringIn(a, walk, ['MINE']);
  if (r.asked[0].proposal !== 'WALKCY~2') fail(`a second "walk cycle.cli" was offered ${r.asked[0].proposal}`);
  // A name without a letter the editor can type.
  const japanese = path.join(odd, '日本語.cli');
  fs.writeFileSync(japanese, clipBytes);
  r = await bringIn(a, japanese, [true]);
  if (r.asked.length !== 1 || r.asked[0].proposal !== 'CLIP~1') fail(`"日本語.cli" was offered ${JSON.stringify(r.asked)}`);
  await expectListed(b, 'tab B', ['WALKCY~1.CLI', 'MINE.CLI', 'CLIP~1.CLI']);
  await loadClip(b, 'walkcy~1', 1);
  await loadClip(b, 'clip~1', 1);
  await loadClip(b, 'mine', 1);

  // Delete asks first; dismissed, nothing goes. A clip saved twice and
  // deleted is gone from the tab, the storage and the other tab.
  step('delete');
  await saveClip(a, 6, 'TABA');
  await a.evaluate(() => window.flimmerkin.saved());
  const deleteButton = 'li:has(a[download="TABA.CLI"]) button.delete';
  a.once('dialog', (d) => d.dismiss());
  await clickOn(a, deleteButton);
  await a.evaluate(() => window.flimmerkin.saved());
  if (!(await listed(a)).includes('TABA.CLI')) fail('a delete that was refused deleted TABA.CLI');
  let question = '';
  a.once('dialog', (d) => { question = d.message(); d.accept(); });
  await clickOn(a, deleteButton);
  await a.evaluate(() => window.flimmerkin.saved());
  if (!/TABA\.CLI/.test(question)) fail(`deleting asked "${question}"`);
  await b.waitForFunction(() => !document.querySelector('a[download="TABA.CLI"]'), null, { timeout: 3000 })
    .catch(() => fail('tab B still lists the deleted TABA.CLI'));
  if ('/work/TABA.CLI' in (await storedFiles(a))) fail('TABA.CLI is still in the storage');
  if (await folderFile(a, 'TABA.CLI')) fail('the tab that deleted TABA.CLI still finds it by its name');
  await typeName(b, 'l', 'TABA');
  await b.keyboard.press('Enter');  // the message box of a missing clip

  // After a download the keys are the editor's at once.
  step('keys after a download');
  await Promise.all([a.waitForEvent('download'), clickOn(a, 'a[download="TABB.CLI"]')]);
  // (A key acts as a click where the pointer is, in the editor's way: the
  // pointer goes back over the grid, without a click.)
  await move(a, 201, 151);
  await loadClip(a, 'TABB', 4);
  // A click that brings the focus back from a page control does nothing else;
  // the next one paints.
  await click(a, 'left', 30, 36 + 20 * 14);
  const before = await colourAt(a, 480, 182);
  if (before === 14) fail('the viewer shows colour 14 already');
  await a.focus('#bring');
  await click(a, 'left', 69, 26);
  await a.waitForTimeout(200);
  await expectColour(a, 'the viewer after the click that brought the focus back', 480, 182, before);
  await click(a, 'left', 69, 26);
  await expectColour(a, 'the viewer after the next click', 480, 182, 14);

  // Leaving with a clip that no file holds asks first; once it is saved,
  // the tab goes without a question.
  step('leaving the page with an unsaved clip');
  await click(a, 'right', 600, 30);
  await expectColour(a, 'the frame stored', 580, 23, 14);
  // (Headless Chromium runs no beforeunload for a tab closed by the test,
  // but does for one going to another page.)
  const leave = async (p) => {
    let asked = '';
    const answer = (d) => { asked = d.type(); d.dismiss(); };
    p.on('dialog', answer);
    await p.goto('about:blank').catch(() => {});
    p.off('dialog', answer);
    return asked || p.url();
  };
  const first = await leave(a);
  if (first !== 'beforeunload') fail(`leaving with an unsaved clip went to ${first} without a question`);
  if (a.url() !== url) fail('the tab left although the question was answered with no');
  const aCopy = await recoveryCopy(a, 'the unsaved tab A');
  await typeName(a, 's', 'KEEP');
  await a.evaluate(() => window.flimmerkin.saved());
  await a.waitForTimeout(300);
  if ((await storedRecoveryNames(a)).length) fail(`the storage holds ${(await storedRecoveryNames(a)).join(' ')} after tab A saved its clip`);
  if (await folderFile(a, aCopy)) fail(`tab A still finds ${aCopy} by its name after saving its clip`);
  if ((await leave(a)) !== 'about:blank') fail('leaving after the save asked');
  if ((await leave(b)) !== 'about:blank') fail('leaving with a loaded clip asked');

  // A tab closed with an unsaved clip has left its recovery copy in the
  // storage; the next start says so and how to load it, and it loads.
  step('a tab closed with an unsaved clip');
  const c = await openEditor(context);
  await storeFrame(c, 9);
  const closedCopy = await recoveryCopy(c, 'the unsaved tab');
  await c.close();
  const d = await openEditor(context);
  await expectRecoveryNotice(d, closedCopy);
  await loadClip(d, closedCopy.slice(0, -4), 9);

  // Names beyond ASCII: one typed and one brought in are listed,
  // downloadable with their bytes and found by typing them in any case.
  step('names beyond ASCII');
  await typeName(d, 's', 'Käse');
  await d.evaluate(() => window.flimmerkin.saved());
  const kaese = path.join(odd, 'Kätzchen.CLI');
  fs.writeFileSync(kaese, clipBytes);
  r = await bringIn(d, kaese);
  if (r.asked.length || r.status !== 'Kätzchen.CLI brought in as KÄTZCHEN.CLI') fail(`Kätzchen.CLI: "${r.status}"`);
  await expectListed(d, 'the new tab', ['Käse.CLI', 'KÄTZCHEN.CLI']);
  for (const [name, bytes] of [['Käse.CLI', await folderFile(d, 'Käse.CLI')], ['KÄTZCHEN.CLI', clipBytes.toString('base64')]]) {
    if (!bytes) fail(`${name} is not in the folder`);
    const [download] = await Promise.all([d.waitForEvent('download'), clickOn(d, `a[download="${name}"]`)]);
    if (download.suggestedFilename() !== name) fail(`${name} downloads as ${download.suggestedFilename()}`);
    if (!fs.readFileSync(await download.path()).equals(Buffer.from(bytes, 'base64'))) fail(`${name} downloads other bytes`);
  }
  await move(d, 201, 151);
  await loadClip(d, 'kätzchen', 1);
  await loadClip(d, 'KÄSE', 9);

  // Empty files in the storage (an older page left one for each recovery
  // name its editor only claimed) are no clip: a start removes them.
  step('empty files in the storage cleaned at start');
  await d.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/work');
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      for (const name of ['RECOVER4.CLI', 'RECOVER5.CLI'])
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(0) }, '/work/' + name);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }));
  const cleaned = await openEditor(context);
  await cleaned.evaluate(() => window.flimmerkin.saved());
  const emptyLeft = Object.entries(await storedFiles(cleaned)).filter(([, c]) => !c).map(([k]) => k);
  if (emptyLeft.length) fail(`the storage still holds the empty ${emptyLeft.join(' ')} after a start`);
  if ((await listed(cleaned)).some((n) => n === 'RECOVER4.CLI' || n === 'RECOVER5.CLI')) fail('a new tab lists the empty files');
  const cleanedNotice = await cleaned.$eval('#recovery', (e) => (e.hidden ? '' : e.textContent));
  if (/RECOVER[45]/.test(cleanedNotice)) fail(`a new tab says "${cleanedNotice}"`);
  await cleaned.close();

  // A tab closed right after a change keeps that change: the recovery copy
  // is brought up to date as the page goes.
  step('a tab closed 150 ms after a stored frame');
  const copiesBefore = await storedRecoveryNames(d);
  const g = await openEditor(context);
  await storeFrame(g, 3);
  let gCopy;
  for (const until = Date.now() + 5000; !gCopy; await g.waitForTimeout(50)) {
    gCopy = (await storedRecoveryNames(g)).find((n) => !copiesBefore.includes(n));
    if (!gCopy && Date.now() > until) fail('the unsaved tab left no recovery copy');
  }
  await storeFrame(g, 6);
  await g.waitForTimeout(150);
  await g.close();
  const h = await openEditor(context);
  await loadClip(h, gCopy.slice(0, -4), 6);

  // A page that cannot start says why in the page, with advice that fits a
  // page: no shell command.
  step('messages of a page that cannot start');
  const other = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
  const m = await other.newPage();
  const starts = [
    [filePage, false, /web server.*http:\/\//],
    [sites + 'nologo/', false, /no flim\.GFX.*404.*Reload the page/],
    [sites + 'badlogo/', true, /flim\.GFX: Bad file mode.*Reload the page/s],
  ];
  for (const [where, key, said] of starts) {
    await m.goto(where);
    if (key) {
      // The editor shows its fatal error and waits for a key.
      await m.waitForFunction(() => window.flimmerkin && window.flimmerkin.presents > 0, null, { timeout: 10000 });
      await m.waitForTimeout(300);
      await m.keyboard.press('Enter');
    }
    await m.waitForSelector('#ended.shown', { timeout: 5000 }).catch(() => fail(`${where} says nothing in the page`));
    const text = await m.$eval('#ended-text', (e) => e.textContent);
    if (!said.test(text) || /scripts\/|\.sh\b|python|npm /.test(text)) fail(`${where} says "${text}"`);
  }
  await other.close();

  for (const [p, tab] of [[a, 'A'], [b, 'B'], [c, 'C'], [d, 'D'], [h, 'H']])
    if (p.problems.length) fail(`tab ${tab} reported: ${p.problems.join('; ')}`);
  await browser.close();

  // The browser killed while a clip is unsaved: started again on its
  // profile, the page finds the recovery copy.
  step('a browser killed while a clip is unsaved');
  const profile = path.join(workDir, 'profile');
  let run = await startChromium(profile);
  const e = await openEditor(run.browser.contexts()[0]);
  await storeFrame(e, 12);
  const killedCopy = await recoveryCopy(e, 'the killed browser');
  await run.kill();
  run = await startChromium(profile);
  const f = await openEditor(run.browser.contexts()[0]);
  await expectRecoveryNotice(f, killedCopy);
  await loadClip(f, killedCopy.slice(0, -4), 12);
  if (f.problems.length) fail(`the page after the kill reported: ${f.problems.join('; ')}`);
  await run.kill();
  console.log('storage test passed');
})().catch((e) => fail(e.stack || String(e)));
