// The page's figures in Debian's Chromium, headless, measured from outside the game: the bytes
// of a first visit as a static server sends them (compressed, the service worker's own fetches
// included), the time from navigation to the first painted table and to the first accepted
// click, and input to paint over a game played by H and Space.
//   MIRKAZ_WEB_FOLDER=build-web/mirkaz-VERSION-web node bench/web_page.mjs [RUNS]
// (scripts/web.sh --test installs what it needs.)
import { Folder, launch, openGame } from '../tests/web/harness.mjs';
import { serve } from '../tests/web/serve.mjs';

const runs = Number(process.argv[2] || 10);

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => `${v.toFixed(1)} ms`;
const summary = (values) =>
  `median ${ms(quantile(values, 0.5))}, p99 ${ms(quantile(values, 0.99))}, min ${ms(Math.min(...values))}, ` +
  `max ${ms(Math.max(...values))} (${values.length})`;

// Watches, from before the page's own scripts run, for the table to be painted with its pictures
// and for the first click to change the store.
function watcher() {
  globalThis.benchTimes = {};
  const store = () => document.querySelectorAll('.place')[17];
  let dealt = null;
  const look = () => {
    if (!globalThis.benchTimes.painted && document.documentElement.dataset.ready) {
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

async function firstVisit(run) {
  const server = await serve(Folder);
  const page = await run.browser.newPage();
  await page.setViewport({ width: 800, height: 640 });
  await page.evaluateOnNewDocument(watcher);
  await page.goto(server.address_, { waitUntil: 'domcontentloaded' });
  // The shoe's centre, clicked until a click takes: the first accepted click.
  const shoe = { x: 0, y: 0 };
  await page.waitForFunction(() => globalThis.benchTimes && globalThis.benchTimes.ready, { polling: 1 });
  Object.assign(shoe, await page.evaluate(() => {
    const box = document.querySelectorAll('.place')[18].getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }));
  while (!(await page.evaluate(() => globalThis.benchTimes.clicked))) {
    await page.mouse.click(shoe.x, shoe.y);
  }
  const times = await page.evaluate(() => globalThis.benchTimes);
  const pictures = await page.evaluate(() => (document.body.classList.contains('pictures-2x') ? 'atlas@2x.png' : 'atlas@1x.png'));
  await page.waitForFunction(async (kept) => (await navigator.serviceWorker.ready).active && !!(await caches.match(kept)),
    {}, pictures);
  const bytes = server.served.reduce((sum, r) => sum + r.bytes, 0);
  await page.close();
  server.close();
  return { ...times, bytes, served: server.served };
}

const run = await launch();
const painted = [];
const clicked = [];
let visit = null;
for (let i = 0; i < runs; ++i) {
  // Each visit in a fresh context: nothing kept from the one before.
  const context = await run.browser.createBrowserContext();
  const browser = run.browser;
  run.browser = context;
  visit = await firstVisit(run);
  run.browser = browser;
  await context.close();
  painted.push(visit.painted);
  clicked.push(visit.clicked);
}
console.log(`first visit: ${(visit.bytes / 1024).toFixed(0)} KiB sent, compressed as served`);
for (const r of visit.served) {
  console.log(`  ${r.path.padEnd(24)} ${(r.bytes / 1024).toFixed(1)} KiB`);
}
console.log(`navigation to the first painted table: ${summary(painted)}`);
console.log(`navigation to the first accepted click: ${summary(clicked)}`);

// Input to paint: from each key's own time stamp to the frame after the page took it in.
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
await run.close();
