// The bridge to the program: its table says what the program exports (the
// link's list and the C functions' own types), a program without one of them
// is refused at the start, and calls take texts and bytes into the
// program's memory and give it back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { pageModule, sourceFile } from './page.mjs';

const { EXPORTS, openBridge, missingExports } = await pageModule('bridge.js');

// A program of the table's functions over a small memory; name_for answers
// "0\n" and the name it was given, in capitals.
function program({ leave = [] } = {}) {
  // Its memory is not cleared: what malloc gives holds whatever was there.
  const m = { HEAPU8: new Uint8Array(4096).fill(0xaa), held: new Set(), FS: {} };
  let next = 8;
  m._malloc = (n) => { const at = next; next += n; m.held.add(at); return at; };
  m._free = (at) => { assert.ok(m.held.delete(at), `free of ${at}, which was not given`); };
  const text = (at) => new TextDecoder().decode(m.HEAPU8.subarray(at, m.HEAPU8.indexOf(0, at)));
  const answer = m._malloc(256);
  m.held.clear();
  for (const name of Object.keys(EXPORTS)) if (!['malloc', 'free'].includes(name)) m['_' + name] = () => 0;
  m._flim_name_for = (at, variant) => {
    m.HEAPU8.set(new TextEncoder().encode(`0\n${text(at).toUpperCase()}~${variant}\n\0`), answer);
    return answer;
  };
  m._flim_check_clip = (size, at, n) => {
    m.HEAPU8.set(new TextEncoder().encode(`${size}:${[...m.HEAPU8.subarray(at, at + n)]}\0`), answer);
    return answer;
  };
  m._flim_found_name = () => { throw new Error('the program failed'); };
  for (const name of leave) delete m['_' + name];
  return m;
}

test('a program without a function of the table is refused, naming it', () => {
  assert.deepEqual(missingExports(program()), []);
  assert.deepEqual(missingExports(program({ leave: ['flim_import_clip', 'free'] })), ['flim_import_clip', 'free']);
  assert.throws(() => openBridge(program({ leave: ['flim_clip_unsaved'] })), /exports no flim_clip_unsaved/);
});

test('texts and bytes go into the program\'s memory for the call, and come out again', () => {
  const m = program();
  const bridge = openBridge(m);
  assert.equal(bridge.call('flim_name_for', 'kätzchen', 2), '0\nKÄTZCHEN~2\n');
  assert.equal(bridge.call('flim_check_clip', 5, new Uint8Array([1, 2, 3]), 3), '5:1,2,3');
  assert.equal(bridge.call('flim_check_clip', 0, new Uint8Array(0), 0), '0:');
  assert.equal(m.held.size, 0, 'the memory taken for the calls is given back');
  assert.throws(() => bridge.call('flim_found_name', 'X'), /the program failed/);
  assert.equal(m.held.size, 0, 'also when the call fails');
});

test('calls that do not fit the table are refused before they reach the program', () => {
  const bridge = openBridge(program());
  const cases = [
    [() => bridge.call('flim_nothing'), /no function of the bridge's table/],
    [() => bridge.call('flim_name_for', 'A'), /takes 2 arguments, not 1/],
    [() => bridge.call('flim_name_for', 'A', '1'), /argument 2 is no number/],
    [() => bridge.call('flim_check_clip', 1, [1, 2], 2), /argument 2 is no Uint8Array/],
    [() => bridge.call('flim_run'), /runs asynchronously/],
    [() => bridge.run('flim_name_for'), /no asynchronous function/],
  ];
  for (const [call, refusal] of cases) assert.throws(call, refusal);
});

// The C functions of the web program: name, result and argument types.
function cFunctions() {
  const type = (t) => {
    t = t.replace(/\s+/g, ' ').trim();
    if (/^(const )?char ?\*$/.test(t)) return 'string';
    if (/^(const )?uint8_t ?\*$/.test(t)) return 'bytes';
    return { int: 'i32', double: 'f64', void: 'void' }[t] || `?${t}`;
  };
  const found = {};
  const web = fs.readdirSync(sourceFile('hosts/web')).filter((f) => f.endsWith('.cpp')).map((f) => `hosts/web/${f}`);
  for (const file of ['editor/web_main.cpp', ...web]) {
    const text = fs.readFileSync(sourceFile(file), 'utf8');
    for (const m of text.matchAll(/extern "C" EMSCRIPTEN_KEEPALIVE ([\w\s*]+?)\s*\b(flim_\w+)\(([^)]*)\)/g)) {
      const args = m[3].trim() ? m[3].split(',').map((a) => type(a.replace(/\s*\w+$/, ''))) : [];
      const result = type(m[1]);
      found[m[2]] = { args, result: result === 'bytes' ? 'pointer' : result };
    }
  }
  return found;
}

test('the table is what the program exports, with the C functions\' types', () => {
  const c = cFunctions();
  const own = Object.keys(EXPORTS).filter((name) => name.startsWith('flim_'));
  assert.deepEqual(Object.keys(c).sort(), own.sort(), 'the web program\'s C functions');
  for (const name of own)
    assert.deepEqual({ args: EXPORTS[name].args, result: EXPORTS[name].result }, c[name], name);
  const link = fs.readFileSync(sourceFile('editor/CMakeLists.txt'), 'utf8').match(/-sEXPORTED_FUNCTIONS=\[([^\]]*)\]/);
  assert.ok(link, 'the link names its exported functions');
  assert.deepEqual(link[1].split(',').map((n) => n.trim().replace(/^_/, '')).sort(), Object.keys(EXPORTS).sort(),
                   'the link\'s -sEXPORTED_FUNCTIONS');
});
