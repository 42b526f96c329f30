// Offline play: the worker keeps the very responses the visit downloaded, so no file comes over
// the network twice. The first visit fetches before a worker exists: the page puts its own
// downloads aside (the visit cache), and the worker takes those that are this build's files
// (by their digests below) and fetches only the rest at install. Later, every response of
// this build that passes through the worker is kept on the way. A new build is a new sw.js
// (its version below changes): it installs beside the old one and waits until the page
// running the old build has all of its files (the page says so; closing every tab does too),
// so no visit mixes two builds. Then it takes over and drops the old build's files; the next
// visit runs the new build.
'use strict';
const VERSION = '@VERSION@';
const DIGESTS = @DIGESTS@;
const CORE = ['./', 'index.html', 'velmoth-page.js', 'velmoth.js', 'velmoth.wasm',
  'manifest.webmanifest', 'links.json', 'assets.json', 'icon-192.png', 'icon-512.png'];
// Per scope, so two copies of the site under different paths of one host keep apart.
const PREFIX = 'velmoth:' + self.registration.scope + ':';
const CACHE = PREFIX + VERSION;
const VISIT = PREFIX + 'visit'; // the page's own downloads, before a worker served it

// The site's name of a URL ('index.html' for the folder itself), or null outside the site.
function nameOf(url) {
  const u = new URL(url, self.registration.scope);
  u.search = '';
  u.hash = '';
  if (!u.href.startsWith(self.registration.scope)) return null;
  let name;
  try {
    name = decodeURIComponent(u.href.slice(self.registration.scope.length));
  } catch (e) {
    return null;
  }
  return name === '' ? 'index.html' : name;
}

async function isOurs(url, response) {
  const want = DIGESTS[nameOf(url)];
  if (!want || !response.ok || response.type !== 'basic') return false;
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return Array.from(hash.subarray(0, 8), (b) => b.toString(16).padStart(2, '0')).join('') === want;
}

// Keeps the visit's own download of `url` if it is this build's file; true if kept.
async function fromVisit(cache, url) {
  // Opening a cache makes it: a visit cache that is gone stays gone.
  if (!(await caches.has(VISIT))) return false;
  const visit = await caches.open(VISIT);
  const copy = await visit.match(url, { ignoreSearch: true });
  if (!copy) return false;
  const ours = await isOurs(url, copy);
  if (ours) await cache.put(url, copy);
  await visit.delete(url, { ignoreSearch: true });
  return ours;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    const scope = self.registration.scope;
    const missing = [];
    for (const p of CORE) {
      const url = new URL(p, scope).href;
      // './' is index.html under another name: one download serves both.
      const same = p === './' ? new URL('index.html', scope).href : p === 'index.html' ? scope : null;
      if (await cache.match(url) || await fromVisit(cache, url)) continue;
      if (same && await caches.has(VISIT)) {
        const visit = await caches.open(VISIT);
        const copy = await visit.match(same, { ignoreSearch: true });
        if (copy && await isOurs(url, copy)) {
          await cache.put(url, copy);
          continue;
        }
      }
      missing.push(url);
    }
    const page = new URL('index.html', scope).href;
    if (missing.includes(scope) && missing.includes(page)) missing.splice(missing.indexOf(page), 1);
    await Promise.all(missing.map(async (url) => {
      const response = await fetch(new Request(url, { cache: 'reload' }));
      if (!response.ok) throw new Error(url + ': ' + response.status);
      if (url === scope) await cache.put(page, response.clone());
      await cache.put(url, response);
    }));
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE && k !== VISIT)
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
    // Kept on the way if it is one of this build's files: anything else (a test's script, a
    // file of another build served meanwhile) is fetched fresh every time.
    const key = navigate ? new URL(url.pathname, url).href : request;
    const copy = response.clone();
    event.waitUntil(isOurs(url.href, copy)
      .then((ours) => ours && cache.put(key, copy))
      .catch(() => {}));
    return response;
  })());
});

// The page names the assets its visit used; they are kept for the next visit offline, from the
// visit's own downloads where it has them. A page that has all its files lets a new build that
// is waiting take over.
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
      if (!(await cache.match(u)) && !(await fromVisit(cache, u))) await cache.add(u);
    }
    await caches.delete(VISIT);
    if (event.ports[0]) event.ports[0].postMessage({ kept: urls.length });
  }).catch((e) => {
    if (event.ports[0]) event.ports[0].postMessage({ error: String(e) });
  }));
});
