// Keeps the site in the browser, so the game starts with no network after the first visit.
// Each build has its own cache, named by the build's version and a hash of every file of the site
// (tools/web/stamp_site.py writes both lines below): a new build makes this script differ, the
// browser installs it beside the running one, and the page hands over to it at its next start,
// before the program loads, so no page ever mixes two builds' files. The saves live in IndexedDB,
// which no cache change touches.
const VERSION = '@SITE_VERSION@';
const FILES = @SITE_FILES@;
const PREFIX = 'quadrim-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Straight from the server: the browser's HTTP cache may still hold the last build's files.
    return cache.addAll(FILES.map(function (file) { return new Request(file, {cache: 'reload'}); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.startsWith(PREFIX) && key !== CACHE; })
                           .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page found this build waiting at its start: it takes over now.
self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    // Every address of the page (?seed=N too) is the one page.
    const key = request.mode === 'navigate' ? './' : request;
    return cache.match(key, {ignoreSearch: true}).then(function (hit) { return hit || fetch(request); });
  }));
});
