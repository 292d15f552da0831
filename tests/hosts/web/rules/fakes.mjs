// What the storage layer of the page meets in a browser, in small: the
// program's file system as emscripten gives it (the calls storage.js makes,
// with POSIX folders' meaning), IndexedDB's object stores, and
// BroadcastChannel between tabs (Node's own, not keeping the tests running).

const FILE = 0o100644, DIR = 0o040755;

// A file system of one process: paths to { mode, contents, mtime }.
export function fileSystem() {
  const nodes = new Map([['/', { mode: DIR }]]);
  let cwd = '/';
  const parent = (path) => path.slice(0, path.lastIndexOf('/')) || '/';
  // A path from the current folder, with "." and "..", as the program may give it.
  const norm = (path) => {
    const parts = [];
    for (const part of (path.startsWith('/') ? path : cwd + '/' + path).split('/')) {
      if (part === '..') parts.pop();
      else if (part && part !== '.') parts.push(part);
    }
    return '/' + parts.join('/');
  };
  const need = (path) => {
    const node = nodes.get(norm(path));
    if (!node) throw new Error(`ENOENT: ${path}`);
    return node;
  };
  const FS = {
    isFile: (mode) => (mode & 0o170000) === 0o100000,
    isDir: (mode) => (mode & 0o170000) === 0o040000,
    cwd: () => cwd,
    chdir(path) { need(path); cwd = norm(path); },
    analyzePath: (path) => (nodes.has(norm(path)) ? { exists: true, object: nodes.get(norm(path)) } : { exists: false, object: null }),
    stat: (path) => need(path),
    mkdirTree(path) {
      let at = '';
      for (const part of path.split('/').filter(Boolean)) {
        at += '/' + part;
        if (!nodes.has(at)) nodes.set(at, { mode: DIR });
      }
    },
    readdir: (path) => [...nodes.keys()].filter((p) => p !== '/' && parent(p) === path).map((p) => p.slice(p.lastIndexOf('/') + 1)),
    // Through open and close, as emscripten's writeFile goes: FS.close is
    // what the storage layer watches.
    writeFile(path, bytes) {
      path = norm(path);
      if (!FS.isDir(need(parent(path)).mode)) throw new Error(`ENOTDIR: ${path}`);
      nodes.set(path, { mode: FILE, contents: new Uint8Array(bytes), mtime: new Date() });
      FS.close({ path, flags: 1 });
    },
    readFile: (path) => new Uint8Array(need(path).contents),
    close() {},
    utime(path, atime, mtime) { need(path).mtime = new Date(mtime); },
    unlink(path) {
      if (!FS.isFile(need(path).mode)) throw new Error(`EISDIR: ${path}`);
      nodes.delete(norm(path));
    },
    rename(from, to) {
      const node = need(from);
      nodes.delete(norm(from));
      nodes.set(norm(to), node);
    },
  };
  return FS;
}

const later = (run) => setTimeout(run, 0);

// IndexedDB in small: databases of object stores, each a Map; requests and
// transactions answer on a later turn; a write transaction's changes count
// once it completes, in the order transactions were made.
export function indexedDatabases() {
  const databases = new Map();
  function database(name) {
    const stores = new Map();
    const db = {
      version: 0,
      stores,
      objectStoreNames: { contains: (n) => stores.has(n) },
      createObjectStore(n) { stores.set(n, new Map()); return handle(n, null); },
      transaction(n, mode) {
        const changes = [];
        const tx = { error: null, oncomplete: null, onabort: null };
        tx.objectStore = (s) => handle(s, mode === 'readwrite' ? changes : null);
        later(() => {
          for (const [key, value] of changes) {
            if (value === undefined) stores.get(n).delete(key);
            else stores.get(n).set(key, value);
          }
          if (tx.oncomplete) tx.oncomplete();
        });
        return tx;
      },
    };
    const request = (answer) => {
      const req = { result: undefined, error: null, onsuccess: null, onerror: null };
      later(() => { req.result = answer(); if (req.onsuccess) req.onsuccess(); });
      return req;
    };
    const inRange = (key, range) => !range || (key >= range.lower && key <= range.upper);
    function handle(n, changes) {
      const store = () => stores.get(n);
      const sorted = (range) => [...store().keys()].filter((k) => inRange(k, range)).sort();
      return {
        indexNames: { contains: () => true },
        createIndex() {},
        get: (key) => request(() => structuredClone(store().get(key))),
        getAllKeys: (range) => request(() => sorted(range)),
        getAll: (range) => request(() => sorted(range).map((k) => structuredClone(store().get(k)))),
        put(value, key) { changes.push([key, structuredClone(value)]); },
        delete(key) { changes.push([key, undefined]); },
      };
    }
    databases.set(name, db);
    return db;
  }
  return {
    // The records of a store: key to record.
    records: (name, store) => (databases.has(name) ? databases.get(name).stores.get(store) : new Map()),
    indexedDB: {
      open(name, version) {
        const req = { result: null, transaction: null, onupgradeneeded: null, onsuccess: null, onerror: null };
        later(() => {
          const db = databases.get(name) || database(name);
          req.result = db;
          if (db.version < version) {
            db.version = version;
            req.transaction = { objectStore: (n) => db.transaction(n, 'versionchange').objectStore(n) };
            if (req.onupgradeneeded) req.onupgradeneeded();
          }
          if (req.onsuccess) req.onsuccess();
        });
        return req;
      },
    },
    IDBKeyRange: { bound: (lower, upper) => ({ lower, upper }) },
  };
}

// Node's BroadcastChannel, which would keep the test's process running.
export class Channel extends BroadcastChannel {
  constructor(name) {
    super(name);
    this.unref();
  }
}
