// Offline play: the site's own files are kept at install, the pictures and sounds of the set
// in use as they are first fetched. A new build is a new sw.js (its version below changes):
// it installs beside the old one and waits until the page running the old build has all of its
// files (the page says so; closing every tab does too), so no visit mixes two builds. Then it
// takes over and drops the old build's files; the next visit runs the new build.
'use strict';
const VERSION = '@VERSION@';
const CORE = ['./', 'index.html', 'velmoth-page.js', 'velmoth.js', 'velmoth.wasm',
  'manifest.webmanifest', 'links.json', 'assets.json', 'icon-192.png', 'icon-512.png'];
// Per scope, so two copies of the site under different paths of one host keep apart.
const PREFIX = 'velmoth:' + self.registration.scope + ':';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(CORE.map((p) => new Request(p, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (!url.href.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page opened with test parameters is still the one page.
    const navigate = request.mode === 'navigate';
    const hit = await cache.match(request, { ignoreSearch: navigate });
    if (hit) return hit;
    const response = await fetch(request);
    // Only the game's pictures and sounds are kept on the way: anything else (a test's
    // script) is fetched fresh every time.
    const asset = url.href.startsWith(new URL('assets/', self.registration.scope).href);
    if (response.ok && asset && response.type === 'basic') cache.put(request, response.clone());
    return response;
  })());
});

// The page names the assets its visit used; they are kept for the next visit offline. A page
// that has all its files lets a new build that is waiting take over.
self.addEventListener('message', (event) => {
  if (event.data && event.data.activate === true) {
    event.waitUntil(self.skipWaiting());
    return;
  }
  const keep = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const scope = self.registration.scope;
  const urls = keep.map((u) => new URL(u, scope).href)
    .filter((u) => u.startsWith(new URL('assets/', scope).href));
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const u of urls) {
      if (!(await cache.match(u))) await cache.add(u);
    }
    if (event.ports[0]) event.ports[0].postMessage({ kept: urls.length });
  }).catch((e) => {
    if (event.ports[0]) event.ports[0].postMessage({ error: String(e) });
  }));
});
