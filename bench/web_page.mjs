// The page's figures in Debian's Chromium, headless, measured from outside the game:
// - the bytes of a first visit, everything the server sends (the service worker's own fetches
//   included), from a server that sends the folder's compressed copies and from a plain one;
// - the time from navigation to the first painted table (its pictures decoded) as a phone on
//   slow 4G gets it (1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips; 412 x 823 at scale
//   1.75), with the processor slowed 1, 4 and 6 times, on a first and on a repeat visit;
// - the first accepted click of a desktop window, and input to paint over a game played by H
//   and Space;
// - Lighthouse's four scores with its mobile preset, on the compressing server.
//   MIRKAZ_WEB_FOLDER=build-web/mirkaz-VERSION-web node bench/web_page.mjs [RUNS]
// (scripts/web.sh --test installs the page's tools; `npm ci` in bench/ installs Lighthouse.)
import { Folder, launch, openGame } from '../tests/web/harness.mjs';
import { serve } from '../tests/web/serve.mjs';

const runs = Number(process.argv[2] || 10);

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => `${v.toFixed(0)} ms`;
const summary = (values) =>
  `median ${ms(quantile(values, 0.5))}, p99 ${ms(quantile(values, 0.99))}, min ${ms(Math.min(...values))}, ` +
  `max ${ms(Math.max(...values))} (${values.length})`;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const Phone = { width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };
const Desktop = { width: 800, height: 640 };
const Slow4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

// Watches, from before the page's own scripts run, for the table to be painted with its pictures
// and for the first click to change the store.
function watcher() {
  globalThis.benchTimes = {};
  const store = () => document.querySelectorAll('.place')[17];
  let dealt = null;
  const look = () => {
    if (!globalThis.benchTimes.ready && document.documentElement.dataset.ready) {
      const url = getComputedStyle(store()).backgroundImage.slice(5, -2);
      const picture = new Image();
      picture.src = url;
      dealt = store().style.backgroundPosition;
      picture.decode().then(() => requestAnimationFrame(() => {
        globalThis.benchTimes.painted = performance.now();
      }));
      globalThis.benchTimes.ready = true;
    }
    if (dealt !== null && !globalThis.benchTimes.clicked && store().style.backgroundPosition !== dealt) {
      requestAnimationFrame(() => { globalThis.benchTimes.clicked = performance.now(); });
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true });
}

// A visit of a page in browser (a context of its own for a first visit), on a profile: until
// the table is painted, then the first accepted click when asked for, then until the service
// worker keeps the picture set. The times from navigation.
async function visit(browser, address, { viewport, network = null, cpu = 1, click = false }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.evaluateOnNewDocument(watcher);
  await page.goto(address, { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => globalThis.benchTimes && globalThis.benchTimes.painted, { polling: 10, timeout: 120000 });
  if (click) {
    const shoe = await page.evaluate(() => {
      const box = document.querySelectorAll('.place')[18].getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    });
    while (!(await page.evaluate(() => globalThis.benchTimes.clicked))) {
      await page.mouse.click(shoe.x, shoe.y);
    }
  }
  const times = await page.evaluate(() => globalThis.benchTimes);
  await page.waitForFunction(async () => {
    const picture = getComputedStyle(document.querySelectorAll('.place')[17]).backgroundImage.slice(5, -2);
    return (await navigator.serviceWorker.ready).active && Boolean(await caches.match(picture));
  }, { timeout: 120000 });
  await cdp.detach();
  await page.close();
  return times;
}

// A first visit in a fresh context; the server's log of it.
async function firstVisit(run, server, profile) {
  const context = await run.browser.createBrowserContext();
  const start = server.served.length;
  const times = await visit(context, server.address_, profile);
  // What the service worker still fetches after the page has it all.
  await new Promise((done) => setTimeout(done, 500));
  const served = server.served.slice(start);
  return { context, times, served, bytes: served.reduce((sum, r) => sum + r.bytes, 0) };
}

const run = await launch();
const compressing = await serve(Folder);
const plain = await serve(Folder, 0, { plain: true });

for (const [what, server] of [['compressed copies', compressing], ['a plain server', plain]]) {
  const { context, served, bytes } = await firstVisit(run, server, { viewport: Phone });
  await context.close();
  console.log(`first visit on a phone, ${what}: ${kib(bytes)} in ${served.length} answers`);
  for (const r of served) {
    console.log(`  ${String(r.status).padEnd(4)} ${r.path.padEnd(32)} ${kib(r.bytes)}`);
  }
}
{
  const { context, bytes } = await firstVisit(run, compressing, { viewport: Desktop });
  await context.close();
  console.log(`first visit on a desktop window at scale 1, compressed copies: ${kib(bytes)}`);
}

for (const cpu of [1, 4, 6]) {
  const first = [];
  const again = [];
  for (let i = 0; i < runs; ++i) {
    const profile = { viewport: Phone, network: Slow4G, cpu };
    const { context, times } = await firstVisit(run, compressing, profile);
    first.push(times.painted);
    again.push((await visit(context, compressing.address_, profile)).painted);
    await context.close();
  }
  console.log(`slow 4G, processor slowed ${cpu}x: the painted table, first visit ${summary(first)}`);
  console.log(`slow 4G, processor slowed ${cpu}x: the painted table, repeat visit ${summary(again)}`);
}

{
  const painted = [];
  const clicked = [];
  for (let i = 0; i < runs; ++i) {
    const context = await run.browser.createBrowserContext();
    const times = await visit(context, compressing.address_, { viewport: Desktop, click: true });
    await context.close();
    painted.push(times.painted);
    clicked.push(times.clicked);
  }
  console.log(`desktop window, no throttling: the painted table ${summary(painted)}`);
  console.log(`desktop window, no throttling: the first accepted click ${summary(clicked)}`);
}

// Input to paint: from each key's own time stamp to the frame after the page took it in.
{
  const page = await openGame(run, { clock: 2 });
  await page.evaluate(() => {
    globalThis.benchLatency = { KeyH: [], Space: [] };
    let pending = null;
    addEventListener('keydown', (event) => { pending = { key: event.code, at: event.timeStamp }; }, true);
    new MutationObserver(() => {
      if (pending) {
        const { key, at } = pending;
        pending = null;
        requestAnimationFrame(() => globalThis.benchLatency[key].push(performance.now() - at));
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  let won = false;
  for (let steps = 0; steps < 1000 && !won; ++steps) {
    await page.keyboard.press('KeyH');
    await page.waitForFunction(() => (document.activeElement.getAttribute('aria-label') || '').startsWith('Подсказка') ||
      document.getElementById('news').textContent.startsWith('Подсказка') || document.getElementById('box').open);
    await page.keyboard.press('Space');
    won = await page.evaluate(() => document.getElementById('box').open);
  }
  const latency = await page.evaluate(() => globalThis.benchLatency);
  console.log(`input to paint, H (hint): ${summary(latency.KeyH)}`);
  console.log(`input to paint, Space (play): ${summary(latency.Space)}`);
  console.log(won ? 'the deal was won' : 'the deal was not won in 1000 steps');
  await page.close();
}

// Lighthouse, its mobile preset (simulated slow 4G and a processor slowed four times), through
// the browser above; each run clears the origin's storage first.
try {
  const { default: lighthouse } = await import('lighthouse');
  const port = Number(new URL(run.browser.wsEndpoint()).port);
  const scores = { performance: [], accessibility: [], 'best-practices': [], seo: [] };
  const paints = [];
  let audits = null;
  for (let i = 0; i < Math.min(runs, 5); ++i) {
    const result = await lighthouse(compressing.address_, { port, logLevel: 'error', output: 'json' });
    for (const [name, category] of Object.entries(result.lhr.categories)) {
      scores[name]?.push(Math.round(category.score * 100));
    }
    audits = result.lhr.audits;
    paints.push((audits['largest-contentful-paint'].numericValue / 1000).toFixed(1));
  }
  console.log(`Lighthouse ${(await import('lighthouse/package.json', { with: { type: 'json' } })).default.version}, mobile:`);
  for (const [name, values] of Object.entries(scores)) {
    console.log(`  ${name}: ${values.join(', ')}`);
  }
  // Its simulation leaves out a picture that Chromium first asked for at a low priority: a run
  // whose table was painted without waiting for the pictures, as it were.
  console.log(`  largest contentful paint, each run: ${paints.join(', ')} s`);
  for (const name of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time',
    'cumulative-layout-shift', 'interactive', 'total-byte-weight']) {
    console.log(`  ${name} (last run): ${audits[name].displayValue}`);
  }
} catch (error) {
  console.log(`Lighthouse not measured (${error.code || error.message}): npm ci in bench/ installs it`);
}

compressing.close();
plain.close();
await run.close();
