// Keeps the page's files for playing offline. The build writes in its version
// and files: a new build is a new cache, and the old one goes once it is active.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'vipla-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(name) { return new Request(name, { cache: 'no-cache' }); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('vipla-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's own files from the cache (the page whatever its ?args=), the rest from the network.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, { ignoreSearch: true }).then(function(kept) {
      return kept || fetch(request);
    });
  }));
});
