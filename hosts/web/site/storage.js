// The work folder in the browser's storage, file by file. Each file that the
// program or the page writes, renames or removes in the folder goes to
// IndexedDB as that one file (nothing else is written), in a transaction that
// is on the disk before it counts as done; the other tabs of the browser hear
// of it on a BroadcastChannel and read that file back, so every tab sees the
// same folder, and where two tabs write one file the later write is what all
// of them end up with, whole. main.js opens it once the program's file
// system is there, having made its renames replace no file first
// (renameWithoutReplacing).

// The database and its records are laid out as emscripten's IDBFS laid them
// out, which kept the folder before: clips kept then are found now.
const WORK_DB_VERSION = 21, WORK_STORE = 'FILE_DATA';

// The work folder in the program's file system.
export const WORK = '/work';

// A file renamed over another leaves the one it replaced behind in this
// emscripten's file system: once the name is removed, readdir lists it no
// more, but a lookup of the name (open, stat) finds the replaced file again,
// and a deleted clip or a released recovery name came back with old bytes.
// So the file that a rename would replace is removed first, as a file of its
// own, and no rename replaces one. For the program's file system, once,
// whether the storage opens or not.
export function renameWithoutReplacing(FS) {
  const rename = FS.rename;
  const nodeAt = (path) => { try { return FS.lookupPath(path).node; } catch (err) { return null; } };
  FS.rename = function (path, other) {
    const from = nodeAt(path), onto = nodeAt(other);
    if (from && onto && onto !== from && !FS.isDir(from.mode) && !FS.isDir(onto.mode)) FS.unlink(other);
    return rename.apply(this, arguments);
  };
}

// root: the folder, '/work'. onChange() after files of the folder changed,
// here or in another tab, and onOtherTab() (if given) after another tab
// changed them; onError(paths, error) when files could not be kept.
export async function openWorkStorage(FS, root, { onChange, onOtherTab = () => {}, onError }) {
  const db = await new Promise((resolve, reject) => {
    const req = indexedDB.open(root, WORK_DB_VERSION);
    req.onupgradeneeded = () => {
      const store = req.result.objectStoreNames.contains(WORK_STORE)
        ? req.transaction.objectStore(WORK_STORE) : req.result.createObjectStore(WORK_STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
    req.onblocked = () => reject(new Error('another page holds an older version of the storage open'));
  });
  const done = (req) => new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });

  const stored = new Set();  // the paths IndexedDB holds as far as this tab knows
  const dirty = new Set();   // paths changed here and not yet sent
  const changes = new Map(); // path: how often it changed here, to tell old news from a tab
  let quiet = false;         // while a file from another tab is written here
  let pending = 0;
  const waiting = [];
  const channel = new BroadcastChannel('flimmerkin' + root);

  const under = (path) => path.startsWith(root + '/');
  const isFile = (path) => {
    const found = FS.analyzePath(path);
    return found.exists && FS.isFile(found.object.mode);
  };
  // The program's paths may hold "." and ".." and end up anywhere.
  function absolute(path) {
    if (typeof path !== 'string') return '';
    const parts = [];
    for (const part of (path.startsWith('/') ? path : FS.cwd() + '/' + path).split('/')) {
      if (part === '..') parts.pop();
      else if (part && part !== '.') parts.push(part);
    }
    return '/' + parts.join('/');
  }
  function touched(path) {
    path = absolute(path);
    if (quiet || !under(path)) return;
    dirty.add(path);
    changes.set(path, (changes.get(path) || 0) + 1);
  }
  function writeHere(path, record) {
    quiet = true;
    try {
      if (record && FS.isDir(record.mode)) {
        FS.mkdirTree(path);
      } else if (record) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, record.contents);
        FS.utime(path, +record.timestamp, +record.timestamp);
        stored.add(path);
      } else {
        if (isFile(path)) FS.unlink(path);
        stored.delete(path);
      }
    } finally {
      quiet = false;
    }
  }

  // What is kept, into the folder. An empty file holds no clip (the editor
  // removes one it finds in place of a clip): older pages stored one for each
  // recovery name their editor only claimed, and these go, unless a tab
  // wrote the name again meanwhile.
  FS.mkdirTree(root);
  {
    const store = db.transaction(WORK_STORE, 'readonly').objectStore(WORK_STORE);
    const range = IDBKeyRange.bound(root + '/', root + '/\uffff');
    const [keys, records] = await Promise.all([done(store.getAllKeys(range)), done(store.getAll(range))]);
    const empty = (record) => record && !FS.isDir(record.mode) && !(record.contents && record.contents.length);
    keys.forEach((path, i) => { if (!empty(records[i])) writeHere(path, records[i]); });
    const gone = keys.filter((path, i) => empty(records[i]));
    if (gone.length) {
      const tx = db.transaction(WORK_STORE, 'readwrite');
      for (const path of gone) {
        const req = tx.objectStore(WORK_STORE).get(path);
        req.onsuccess = () => { if (empty(req.result)) tx.objectStore(WORK_STORE).delete(path); };
      }
      await new Promise((resolve) => { tx.oncomplete = tx.onabort = resolve; });
      channel.postMessage({ paths: gone });
    }
  }

  // The file services' close (after writing), rename and unlink are watched,
  // so the program needs to know nothing of the storage.
  const close = FS.close;
  FS.close = function (stream) {
    const wrote = (stream.flags & 3) !== 0;
    const r = close.apply(this, arguments);
    if (wrote) touched(stream.path);
    return r;
  };
  for (const name of ['rename', 'unlink']) {
    const original = FS[name];
    FS[name] = function (path, other) {
      const r = original.apply(this, arguments);
      touched(path);
      if (name === 'rename') touched(other);
      return r;
    };
  }

  function settle() {
    if (!pending && !dirty.size) while (waiting.length) waiting.shift()();
  }

  // Sends what changed here since the last time. Called at every turn the
  // program gives the browser: a file the program saves by way of a
  // temporary one has been renamed into place by then, and the temporary is
  // gone unsent.
  function flush() {
    if (!dirty.size) return;
    const puts = [], removes = [];
    for (const path of dirty) {
      if (isFile(path)) {
        const st = FS.stat(path);
        puts.push([path, { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }]);
      } else if (stored.has(path)) {
        removes.push(path);
      }
    }
    dirty.clear();
    if (!puts.length && !removes.length) return;
    const paths = [...puts.map(([path]) => path), ...removes];
    let tx;
    try {
      tx = db.transaction(WORK_STORE, 'readwrite', { durability: 'strict' });
      const store = tx.objectStore(WORK_STORE);
      for (const [path, record] of puts) { store.put(record, path); stored.add(path); }
      for (const path of removes) { store.delete(path); stored.delete(path); }
      // Committed at once, not when this task ends: a page that goes away
      // may have no task after this one.
      if (tx.commit) tx.commit();
    } catch (err) {
      onError(paths, err);
      return;
    }
    pending++;
    onChange();
    tx.oncomplete = () => { pending--; channel.postMessage({ paths }); settle(); };
    tx.onabort = () => { pending--; onError(paths, tx.error); settle(); };
  }

  // Another tab changed these: what the storage holds now is what counts,
  // unless this tab changed the file again meanwhile, which then goes out
  // after and wins everywhere.
  channel.onmessage = async (e) => {
    const paths = (e.data && e.data.paths || []).filter((p) => typeof p === 'string' && under(p));
    if (!paths.length) return;
    const before = paths.map((path) => changes.get(path) || 0);
    const store = db.transaction(WORK_STORE, 'readonly').objectStore(WORK_STORE);
    const records = await Promise.all(paths.map((path) => done(store.get(path))));
    paths.forEach((path, i) => {
      if ((changes.get(path) || 0) === before[i] && !dirty.has(path)) writeHere(path, records[i]);
    });
    onChange();
    onOtherTab();
  };

  return {
    flush,
    // Resolves once everything changed so far is on the disk.
    saved() {
      flush();
      return pending ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
    },
    // Writes a file of the page's own that is the site's, not the user's:
    // it stays out of the storage.
    writeOwn(path, bytes) {
      quiet = true;
      try { FS.writeFile(path, bytes); } finally { quiet = false; }
    },
  };
}
