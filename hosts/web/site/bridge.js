// The one way into the compiled program (flimmerk.wasm): the table of the
// functions it exports for the page, with the types of their arguments and
// results, and a bridge that calls them by that table. Every module of the
// page calls the program through the bridge main.js opens at the start,
// which first checks that the program exports every function of the table.
//
// Argument types: 'i32' and 'f64' numbers; 'string' text, given to the
// program as UTF-8 ending in a zero; 'bytes' a Uint8Array copied into the
// program's memory for the call (the pointer is the argument). Result types:
// 'i32', 'string' (read at once: the program reuses its answer's buffer),
// 'pointer' (an address in the program's memory, read with the bridge's
// int32s, bytes and text) and 'void'.

export const EXPORTS = Object.freeze({
  // Runs the editor until it ends, unwinding to the browser at each wait.
  flim_run: { args: [], result: 'i32', async: true },
  flim_clip_unsaved: { args: [], result: 'i32' },
  flim_frame_delay_ms: { args: [], result: 'i32' },
  // 1 when an event of the page replaces the last one queued (EVENT's kinds).
  flim_event_replaces_queued: { args: ['i32', 'i32'], result: 'i32' },
  flim_keep_recovery_now: { args: [], result: 'void' },
  flim_filed_clip_changed: { args: [], result: 'string' },
  flim_check_clip: { args: ['f64', 'bytes', 'i32'], result: 'string' },
  flim_name_for: { args: ['string', 'i32'], result: 'string' },
  flim_found_name: { args: ['string'], result: 'string' },
  // The notice on the recovery copies of these names (one a line), as the
  // window tells them at its start.
  flim_recovery_notice: { args: ['string'], result: 'string' },
  flim_clip_pictures: { args: ['bytes', 'i32', 'i32', 'i32', 'i32'], result: 'pointer' },
  flim_import_clip: { args: ['string', 'string', 'bytes'], result: 'pointer' },
  malloc: { args: ['i32'], result: 'pointer' },
  free: { args: ['pointer'], result: 'void' },
});

// The names of the table the module does not export.
export function missingExports(module, table = EXPORTS) {
  return Object.keys(table).filter((name) => typeof module['_' + name] !== 'function');
}

// The bridge to a started program (what createFlimmerk gave); throws when
// the program lacks a function of the table, naming them.
export function openBridge(module, table = EXPORTS) {
  const missing = missingExports(module, table);
  if (missing.length) throw new Error(`the program exports no ${missing.join(', ')}`);
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  const text = (at) => {
    const heap = module.HEAPU8;
    return decoder.decode(heap.subarray(at, heap.indexOf(0, at)));
  };

  // Called straight, not through ccall, which takes any call made while the
  // program sleeps for one that started to sleep itself.
  function call(name, ...args) {
    const spec = table[name];
    if (!spec) throw new Error(`${name} is no function of the bridge's table`);
    if (spec.async) throw new Error(`${name} runs asynchronously: run() calls it`);
    if (args.length !== spec.args.length)
      throw new Error(`${name} takes ${spec.args.length} arguments, not ${args.length}`);
    const held = [];
    const cArgs = args.map((a, i) => {
      const type = spec.args[i];
      if (type === 'i32' || type === 'f64' || type === 'pointer') {
        if (typeof a !== 'number') throw new Error(`${name}: argument ${i + 1} is no number`);
        return a;
      }
      const bytes = type === 'string' ? encoder.encode(a + '\0') : a;
      if (!(bytes instanceof Uint8Array)) throw new Error(`${name}: argument ${i + 1} is no Uint8Array`);
      const at = module._malloc(Math.max(bytes.length, 1));
      module.HEAPU8.set(bytes, at);
      held.push(at);
      return at;
    });
    try {
      const r = module['_' + name](...cArgs);
      return spec.result === 'string' ? text(r) : r;
    } finally {
      for (const at of held) module._free(at);
    }
  }

  return {
    call,
    // Runs an asynchronous function of the table (flim_run) to its end.
    run(name) {
      const spec = table[name];
      if (!spec || !spec.async) throw new Error(`${name} is no asynchronous function of the bridge's table`);
      return module.ccall(name, 'number', [], [], { async: true });
    },
    // Copies out of the program's memory.
    int32s: (at, count) => new Int32Array(module.HEAPU8.buffer.slice(at, at + count * 4)),
    bytes: (at, count) => module.HEAPU8.slice(at, at + count),
    text,
    // The program's memory as it is now (a grown memory is a new buffer).
    memory: () => module.HEAPU8.buffer,
    // The program's file system.
    FS: module.FS,
  };
}
