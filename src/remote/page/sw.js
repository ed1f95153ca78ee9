// Keeps the page's own files so it opens at once, even before the Studio answers. Panels and pictures
// are never kept: they always come fresh from the Studio.

const CACHE = 'nuvero-remote-v1';
const PAGE_FILES = ['./', 'index.html', 'app.js', 'deck.js', 'link.js', 'texts.js', 'device.js', 'style.css',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
const SCOPE = new URL('./', self.location.href);
const PAGE_URLS = new Set(PAGE_FILES.map((file) => new URL(file, SCOPE).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The network first, so a newer Studio's page shows at once; the kept copy when the Studio is away.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  url.hash = '';
  url.search = '';
  if (event.request.method !== 'GET' || !PAGE_URLS.has(url.href)) return;
  event.respondWith(fetch(event.request).then((answer) => {
    if (answer.ok) {
      const copy = answer.clone();
      caches.open(CACHE).then((cache) => cache.put(url.href, copy));
    }
    return answer;
  }).catch(() => caches.match(url.href).then((kept) => kept || Response.error())));
});
