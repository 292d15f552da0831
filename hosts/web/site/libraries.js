// The encoders and decoders of pictures: omggif, UPNG.js and fflate
// (site/vendor/, copied from npm by the build), loaded once, the first time
// the page makes or reads a picture (export.js and import.js). They are
// plain scripts that leave their names on the window; the page takes them
// from what this gives.

let loaded = null;

// Resolves to { UPNG, GifWriter, GifReader, fflate }.
export function pictureLibraries() {
  const load = (src) => new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new Error('could not load ' + src));
    document.head.append(s);
  });
  // UPNG.js deflates through pako's interface; fflate does it.
  loaded = loaded || load('vendor/fflate.js').then(() => {
    const { fflate } = window;
    window.pako = { deflate: (data) => fflate.zlibSync(data), inflate: (data) => fflate.unzlibSync(data) };
    return Promise.all([load('vendor/UPNG.js'), load('vendor/omggif.js')]);
  }).then(() => {
    const { UPNG, GifWriter, GifReader, fflate } = window;
    return { UPNG, GifWriter, GifReader, fflate };
  });
  return loaded;
}
