// The site's files kept in the browser, so that the page starts without the
// network once it has been opened: every file is taken from this version's
// store first. scripts/web.sh writes the version (from the files' contents)
// and the list of files in; a new version of the site is a new sw.js, which
// the browser installs in the background, keeping the new files, and which
// takes over, dropping the old ones, for the next start.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const STORE = 'flimmerkin-' + VERSION;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('flimmerkin-') && n !== STORE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(STORE).then((store) =>
    store.match(e.request, { ignoreSearch: true }).then((kept) => kept || fetch(e.request))));
});
