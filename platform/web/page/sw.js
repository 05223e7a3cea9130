// Offline play: every file of the page is kept in a cache at the first visit. Requests go to the
// network first (so a new build is picked up at once) and fall back to the cached copy offline.
'use strict';
const CACHE = '@ROPEBOX_PAGE_NAME@-@ROPEBOX_PAGE_VERSION@';
const FILES = ['./', 'index.html', '@ROPEBOX_PAGE_NAME@.js', '@ROPEBOX_PAGE_NAME@.wasm', '@ROPEBOX_PAGE_NAME@.data',
               'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
