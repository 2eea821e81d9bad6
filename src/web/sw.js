// The service worker: keeps the folder's files so that the game starts with no network after its
// first visit. It keeps nothing of play, only the files the folder ships. A new folder's worker
// waits until no page of the old one is open, so that a page never mixes files of two versions.
const Cache = '@CACHE@';
const Files = [
  './@FILES@',
];
// Of the two picture sets the page keeps the one its screen uses (it says which once it runs).
const Pictures = /atlas@[12]x\.png$/;
const Shell = ['./', ...Files.filter((f) => !Pictures.test(f))];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(Cache).then((cache) => cache.addAll(Shell)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((n) => n.startsWith('mirkaz-') && n !== Cache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  const keep = event.data && event.data.keep;
  if (typeof keep === 'string' && Files.includes('./' + keep)) {
    event.waitUntil(caches.open(Cache).then(async (cache) => {
      if (!(await cache.match(keep))) {
        await cache.add(keep);
      }
    }));
  }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(Cache);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) {
      return kept;
    }
    const answer = await fetch(request);
    if (answer.ok && Files.some((f) => request.url.endsWith(f.slice(1)))) {
      await cache.put(request, answer.clone());
    }
    return answer;
  })());
});
