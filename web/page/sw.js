// Keeps a versioned copy of the page so it starts with no network. The build writes the version
// (a hash of every file) and the file list; a new version replaces the old copy when it activates.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'ludo-' + VERSION;

// The first visit has just downloaded these files: each is asked of the browser's HTTP cache,
// which checks with the server (a few bytes for an unchanged file) instead of downloading it again.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('ludo-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The kept copy first (it is complete and of one version); the network only for anything else.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request)));
});
