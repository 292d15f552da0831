// The page's first module: it sets the program on its way at once (its
// wasm compiled as it streams in, its glue flimmerk.js and the logo
// fetched) while the page's other modules load, and hands them to main.js,
// which starts the editor once all are there. index.html loads it.

// The compiled program, or an Error that says why there is none. A server
// that does not call the wasm application/wasm gets it compiled whole.
function compileProgram() {
  const whole = () => fetch('flimmerk.wasm').then((r) => {
    if (!r.ok) throw new Error(`the site has no flimmerk.wasm beside the page (the server answered ${r.status})`);
    return r.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
  if (typeof WebAssembly.compileStreaming !== 'function') return whole();
  return WebAssembly.compileStreaming(fetch('flimmerk.wasm')).catch(whole);
}

const program = { compiled: compileProgram(), glue: import('./flimmerk.js') };
const logo = fetch('flim.GFX').then((r) => {
  if (!r.ok) throw new Error(`the site has no flim.GFX beside the page (the server answered ${r.status})`);
  return r.arrayBuffer();
});
// Rejections are main.js's to tell; until it has them they are not lost.
program.compiled.catch(() => {});
program.glue.catch(() => {});
logo.catch(() => {});

import('./main.js').then((main) => main.run(program, logo), (err) => {
  document.getElementById('ended-text').textContent = `FLIMMERK could not be loaded: ${err.message || err}. ` +
    'Reload the page; if this stays, the site\'s folder is incomplete.';
  document.getElementById('again').hidden = true;
  document.getElementById('ended').classList.add('shown');
});
