// The site's files kept in the browser, so that the page starts without the
// network once it has been opened. Every file comes from the site while it
// answers, asked past the browser's HTTP cache, so that a start runs the
// version on the server; without the network, from this version's store.
// The site's build (hosts/web/make_site.cmake) writes the version (from the
// files' contents) and the list of files in: a new version of the site is a
// new sw.js, which the browser installs in the background, keeping every new
// file (the encoders the page loads only when asked too) and dropping the
// old ones.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const STORE = 'flimmerkin-' + VERSION;
const fresh = (request) => new Request(request, { cache: 'no-cache' });

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES.map(fresh))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('flimmerkin-') && n !== STORE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(fetch(fresh(e.request)).catch(() => caches.open(STORE).then((store) =>
    store.match(e.request, { ignoreSearch: true }).then((kept) => kept || Response.error()))));
});
