// Where the tests of the page's rules find the page's modules (FLIM_PAGE,
// set by rules.sh) and the sources (FLIM_SOURCE), and a wait for what
// arrives on the event loop.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Modules that listen to the window from their start find one that never
// speaks.
globalThis.addEventListener ??= () => {};

export const pageModule = (name) => import(pathToFileURL(path.join(process.env.FLIM_PAGE, name)).href);
export const sourceFile = (name) => path.join(process.env.FLIM_SOURCE, name);

// Resolves once check() holds; rejects with what after a second.
export async function until(check, what) {
  for (const end = Date.now() + 1000; !check();) {
    if (Date.now() > end) throw new Error(`waited a second for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}
