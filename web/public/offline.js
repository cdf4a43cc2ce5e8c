// Keeps every file of the page, so the page works offline after its first load:
// on installing, every file web/build.sh listed in offline-files.json (the
// bundle, the worker, the core's WebAssembly, the examples), which the first
// load fetched before this worker was there to keep them; a file is fetched
// anew whenever the network answers.
const CACHE = 'quorlan-v2';

async function keepThePage() {
  const cache = await caches.open(CACHE);
  let files = [];
  try {
    files = await (await fetch('./offline-files.json', { cache: 'no-store' })).json();
  } catch {
    // A folder without the list still keeps its page.
  }
  await cache.addAll(['./', './index.html', ...files.map((file) => `./${file}`)]);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepThePage().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const old = caches.keys().then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))));
  event.waitUntil(old.then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true }).then((hit) => hit || Response.error())),
  );
});
