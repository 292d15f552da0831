// The work folder kept in IndexedDB and shared between tabs: each file as
// the tab that wrote it last left it, whole; what the program does by way
// of a temporary file stored as its end; nothing of the site's or of other
// folders stored.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Channel, fileSystem, indexedDatabases } from './fakes.mjs';
import { pageModule, until } from './page.mjs';

const { openWorkStorage } = await pageModule('storage.js');
globalThis.BroadcastChannel = Channel;

let folders = 0;
// A browser with its storage, and a way to open tabs on one folder of it.
function browser() {
  const idb = indexedDatabases();
  globalThis.indexedDB = idb.indexedDB;
  globalThis.IDBKeyRange = idb.IDBKeyRange;
  // A folder of its own for each browser: tabs hear each other by its name.
  const root = `/work${++folders}`;
  return {
    root,
    stored: () => Object.fromEntries([...idb.records(root, 'FILE_DATA')].map(([k, r]) => [k.slice(root.length + 1), text(r.contents)])),
    async tab() {
      const FS = fileSystem();
      const errors = [];
      const storage = await openWorkStorage(FS, root, { onChange() {}, onError: (paths, err) => errors.push(`${paths}: ${err}`) });
      FS.chdir(root);
      return {
        FS, storage, errors,
        write: (name, t) => FS.writeFile(`${root}/${name}`, new TextEncoder().encode(t)),
        read: (name) => (FS.analyzePath(`${root}/${name}`).exists ? text(FS.readFile(`${root}/${name}`)) : null),
        names: () => FS.readdir(root).sort(),
      };
    },
  };
}
const text = (bytes) => new TextDecoder().decode(bytes);

test('a file written in one tab is in the storage, in the other tabs and in a new one', async () => {
  const b = browser();
  const [one, two] = [await b.tab(), await b.tab()];
  one.write('A.CLI', 'first');
  await one.storage.saved();
  assert.deepEqual(b.stored(), { 'A.CLI': 'first' });
  await until(() => two.read('A.CLI') === 'first', 'the other tab to have A.CLI');
  one.FS.unlink(`${b.root}/A.CLI`);
  await one.storage.saved();
  assert.deepEqual(b.stored(), {});
  await until(() => two.read('A.CLI') === null, 'the other tab to lose A.CLI');
  two.write('B.CLI', 'second');
  await two.storage.saved();
  assert.deepEqual((await b.tab()).names(), ['B.CLI']);
  assert.deepEqual([...one.errors, ...two.errors], []);
});

test('a save by way of a temporary file stores the file alone, sent at the next turn', async () => {
  const b = browser();
  const one = await b.tab();
  one.write('A.CLI', 'old');
  await one.storage.saved();
  // As the editor saves: the new bytes into a file of its own, renamed over
  // the old one, all before the page has its turn. The program's paths may
  // be relative and roundabout.
  one.write('TEMP.$$$', 'new');
  one.FS.rename(`../${b.root.slice(1)}/./TEMP.$$$`, `${b.root}/A.CLI`);
  assert.deepEqual(b.stored(), { 'A.CLI': 'old' }, 'nothing is sent before the turn');
  await one.storage.saved();
  assert.deepEqual(b.stored(), { 'A.CLI': 'new' });
});

test('two tabs writing one file: the later write is what every tab ends up with', async () => {
  const b = browser();
  const [one, two, three] = [await b.tab(), await b.tab(), await b.tab()];
  one.write('A.CLI', 'from one');
  await one.storage.saved();
  two.write('A.CLI', 'from two');
  await two.storage.saved();
  await until(() => [one, three].every((t) => t.read('A.CLI') === 'from two'), 'the tabs to agree');
  assert.equal(two.read('A.CLI'), 'from two');
  assert.deepEqual(b.stored(), { 'A.CLI': 'from two' });
});

test('news of a file this tab changed again meanwhile is old: its own goes out after and wins', async () => {
  const b = browser();
  const [one, two] = [await b.tab(), await b.tab()];
  one.write('A.CLI', 'from one');
  one.storage.flush();
  // Before one's news arrives, two writes the file again (not yet sent).
  two.write('A.CLI', 'from two');
  await one.storage.saved();
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(two.read('A.CLI'), 'from two', 'the news did not undo the newer change');
  await two.storage.saved();
  await until(() => one.read('A.CLI') === 'from two', 'one to take two\'s file');
  assert.deepEqual(b.stored(), { 'A.CLI': 'from two' });
});

test('the site\'s own files and other folders stay out of the storage', async () => {
  const b = browser();
  const one = await b.tab();
  one.storage.writeOwn(`${b.root}/flim.GFX`, new Uint8Array([1, 2, 3]));
  one.FS.mkdirTree('/elsewhere');
  one.FS.writeFile('/elsewhere/X.CLI', new Uint8Array([4]));
  one.write('A.CLI', 'kept');
  await one.storage.saved();
  assert.deepEqual(b.stored(), { 'A.CLI': 'kept' });
  assert.deepEqual((await b.tab()).names(), ['A.CLI']);
});
