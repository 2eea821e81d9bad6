// The service worker: keeps this version's files so that the game starts with no network after
// its first visit, and takes over from an older version only when a page asks it to (where no
// game is lost). It keeps nothing of play, only the files the folder ships.
const Cache = '@CACHE@';
// Every file of this version with its SHA-256. What is kept is checked against it: a file of
// another version (from a cache that took it for fresh) or a download cut short is never kept.
const Files = new Map(@FILES@);
// What a page needs to start, fetched as this worker installs. Of the two picture sets a page
// keeps the one its screen uses, and says which once it runs.
const Shell = @SHELL@;
const Picture = /^atlas@[12]x\./;
// The files named by their contents: whatever a cache holds under such a name is that file.
const Named = /\.[0-9a-f]{10}\.[a-z]+$/;

const scope = () => self.registration.scope;

// The name of a request's file relative to the folder, './' for the folder itself.
function nameOf(url) {
  const path = url.href.slice(scope().length).replace(/[?#].*$/, '');
  return path === '' || path === 'index.html' ? './' : path;
}

async function digest(bytes) {
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The answer as it is kept, if its bytes are the file's of this version; null otherwise.
async function checked(name, answer) {
  if (!answer.ok) {
    return null;
  }
  const bytes = await answer.arrayBuffer();
  if ((await digest(bytes)) !== Files.get(name)) {
    return null;
  }
  return new Response(bytes, { status: answer.status, statusText: answer.statusText, headers: answer.headers });
}

// Fetches a file of this version for keeping. A file named by its contents may come from the
// browser's own cache, which is how a first visit moves no file twice; any other is asked of
// the server, and if what comes is not this version's, asked again past every cache.
async function fetchChecked(name) {
  const url = new URL(name, scope());
  const first = await checked(name, await fetch(url, { cache: Named.test(name) ? 'default' : 'no-cache' }));
  return first || checked(name, await fetch(url, { cache: 'reload' }));
}

async function olderCaches() {
  const names = (await caches.keys()).filter((n) => n.startsWith('mirkaz-') && n !== Cache);
  return Promise.all(names.map((n) => caches.open(n)));
}

// Keeps one file of this version: from an older version's cache when it has the same file, else
// from the network.
async function keep(cache, name, older) {
  if (await cache.match(new URL(name, scope()))) {
    return;
  }
  for (const old of older) {
    const kept = await old.match(new URL(name, scope()));
    const same = kept && (await checked(name, kept));
    if (same) {
      await cache.put(new URL(name, scope()), same);
      return;
    }
  }
  const answer = await fetchChecked(name);
  if (!answer) {
    throw new Error(`${name} is not of this version`);
  }
  await cache.put(new URL(name, scope()), answer);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(Cache);
    const older = await olderCaches();
    // The picture sets an older version kept are what its pages used: this version's too.
    const wanted = new Set(Shell);
    for (const old of older) {
      for (const request of await old.keys()) {
        const set = nameOf(new URL(request.url)).match(Picture);
        const mine = set && [...Files.keys()].find((n) => n.startsWith(set[0]));
        if (mine) {
          wanted.add(mine);
        }
      }
    }
    await Promise.all([...wanted].map((name) => keep(cache, name, older)));
  })());
});

// Which page runs which version: each answers with the address of its own script, or not at all.
function versionOf(page) {
  return new Promise((answer) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => answer(typeof event.data === 'string' ? event.data : null);
    setTimeout(() => answer(null), 2000);
    page.postMessage({ which: true }, [channel.port2]);
  });
}

// Drops an older version's files once no open page runs it; while a page cannot say which it
// runs, everything stays.
async function tidy() {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const scripts = await Promise.all(pages.map(versionOf));
  if (scripts.includes(null)) {
    return;
  }
  for (const name of await caches.keys()) {
    if (name.startsWith('mirkaz-') && name !== Cache) {
      const old = await caches.open(name);
      const used = await Promise.all(scripts.map((script) => old.match(script)));
      if (!used.some(Boolean)) {
        await caches.delete(name);
      }
    }
  }
}

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(tidy));
});

self.addEventListener('message', (event) => {
  const ask = event.data || {};
  if (ask.activate) {
    self.skipWaiting();
  } else if (ask.hello) {
    event.waitUntil(tidy());
  } else if (typeof ask.keep === 'string' && Picture.test(ask.keep) && Files.has(ask.keep)) {
    event.waitUntil(caches.open(Cache).then((cache) => keep(cache, ask.keep, [])).catch(() => {}));
  }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || !url.href.startsWith(scope())) {
    return;
  }
  const name = request.mode === 'navigate' ? './' : nameOf(url);
  event.respondWith((async () => {
    const cache = await caches.open(Cache);
    const address = new URL(name, scope());
    if (request.cache !== 'reload') {
      // This version's file, or one an older page still running needs from its own version.
      const kept = (await cache.match(address)) || (!Files.has(name) && (await caches.match(address)));
      if (kept) {
        return kept;
      }
    }
    const answer = await fetch(request);
    if (Files.has(name) && Named.test(name)) {
      event.waitUntil(checked(name, answer.clone()).then((good) => good && cache.put(address, good)));
    }
    return answer;
  })());
});
