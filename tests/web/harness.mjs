// What the page tests share: the folder served on 127.0.0.1, Debian's Chromium headless and kept
// off the network, a frozen clock, and the table read back from what the page shows.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

export const Folder = process.env.MIRKAZ_WEB_FOLDER;
if (!Folder) {
  throw new Error('MIRKAZ_WEB_FOLDER names the built folder (scripts/web.sh --test sets it)');
}

// The places as the core numbers them: base piles 0..8, reserve places 9..16, store 17, shoe 18.
export const Store = 17;
export const Shoe = 18;
export const Reserve = (r) => 9 + r;
export const Base = (p) => p;

// Picture numbers beyond the faces.
export const Back = 52;
export const Empty = 53;
export const ShoeRedeal = 54;
export const ShoeSpent = 55;

// A card code of the reference deals ("10s", "Ah") as its picture number, suit * 13 + rank.
export function picture(code) {
  const rank = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'].indexOf(code.slice(0, -1));
  const suit = 'cdhs'.indexOf(code.slice(-1));
  if (rank < 0 || suit < 0) {
    throw new Error(`not a card: ${code}`);
  }
  return suit * 13 + rank;
}

// The reference deals: each 'deal K' line as the pictures of the 19 places after the deal.
export function referenceDeals() {
  const path = fileURLToPath(new URL('../core/data/deals.txt', import.meta.url));
  const deals = new Map();
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const m = line.match(/^deal (\d+): base (.+) \| reserve (.+) \| store (\S+) \| shoe\((\d+)\) (.+)$/);
    if (m) {
      const [, seed, base, reserve, store, count, shoe] = m;
      deals.set(Number(seed), {
        base: base.split(' ').map(picture),
        reserve: reserve.split(' ').map(picture),
        store: picture(store),
        shoe: shoe.split(' ').map(picture),
        shoeCount: Number(count),
      });
    }
  }
  return deals;
}

// Chromium as Debian ships it, headless, with nothing of its own on the network. Everything not
// on the loopback goes to a proxy that refuses it and writes it down.
export async function launch() {
  const outside = [];
  const proxy = createServer((request, response) => {
    outside.push(request.url);
    response.writeHead(403).end();
  });
  proxy.on('connect', (request, socket) => {
    outside.push(`CONNECT ${request.url}`);
    // The tunnel's socket is ours once handed over: a browser that drops it before reading the
    // refusal (it may, when it closes) must not end the test run with an uncaught ECONNRESET.
    socket.on('error', () => {});
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
  const server = await serve(Folder);
  const profile = mkdtempSync(join(tmpdir(), 'mirkaz-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.MIRKAZ_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-dev-shm-usage', `--proxy-server=http://127.0.0.1:${proxy.address().port}`,
    ],
  });
  // Every request of every page, worker and service worker, as their own network sees it. (The
  // browser's own background traffic, which no page starts, goes to the proxy above and no further.)
  const requests = [];
  const watch = async (target) => {
    if (['page', 'worker', 'service_worker', 'shared_worker'].includes(target.type())) {
      try {
        const session = await target.createCDPSession();
        session.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
        await session.send('Network.enable');
      } catch {
        // a target that went away before it could be watched asked for nothing more
      }
    }
  };
  browser.on('targetcreated', watch);
  for (const target of browser.targets()) {
    await watch(target);
  }
  return {
    browser,
    server,
    origin: server.address_,
    outside,
    requests,
    async close() {
      await browser.close();
      server.close();
      proxy.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the game with the clock frozen at the given second (the tests' clock, set from
// outside the page; the game itself reads the ordinary clock). Resolves once the table shows, or
// at once when not ready. Origin: another server's address than the tests' own.
export async function openGame(run, { clock = 7, viewport = { width: 800, height: 640 }, path = '', origin = run.origin, ready = true } = {}) {
  const page = await run.browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || /Content Security Policy|Refused/.test(message.text())) {
      errors.push(message.text());
    }
  });
  page.errors = errors;
  await page.evaluateOnNewDocument((seconds) => {
    globalThis.testClock = seconds;
    const real = Date.now;
    Date.now = () => (globalThis.testClock === null ? real() : globalThis.testClock * 1000);
  }, clock);
  await page.goto(origin + path);
  if (ready) {
    await page.waitForSelector('html[data-ready]');
  }
  return page;
}

export const setClock = (page, seconds) => page.evaluate((s) => { globalThis.testClock = s; }, seconds);

// The table as the page shows it: each place's picture (read from its position in the picture
// set) and name, the panels, Undo, the frame, the news, and the box if one is open.
export function tableOf(page) {
  return page.evaluate(() => {
    const places = [...document.querySelectorAll('.place')];
    const images = places.map((p) => {
      const [x, y] = p.style.backgroundPosition.split(' ').map((v) => -parseFloat(v));
      return Math.round(y / p.offsetHeight) * 4 + Math.round(x / p.offsetWidth);
    });
    const box = document.getElementById('box');
    const frame = document.getElementById('frame');
    return {
      images,
      names: places.map((p) => p.getAttribute('aria-label')),
      focused: places.indexOf(document.activeElement),
      panels: ['panel0', 'panel1'].map((id) => document.querySelector(`#${id} .shown`).textContent),
      undo: document.getElementById('menu-undo').getAttribute('aria-disabled') === 'false',
      frame: frame.hidden ? null : [parseFloat(frame.style.left), parseFloat(frame.style.top)],
      news: document.getElementById('news').textContent,
      box: box.open
        ? { caption: document.querySelector('#box-caption .shown').textContent, text: document.querySelector('#box-text .shown').textContent }
        : null,
    };
  });
}

// Counts the news said from now on: each addition to the live region is one utterance.
export async function listen(page) {
  await page.evaluate(() => {
    globalThis.testSaid = [];
    if (!globalThis.testListener) {
      globalThis.testListener = new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) {
            globalThis.testSaid.push(node.textContent);
          }
        }
      });
      globalThis.testListener.observe(document.getElementById('news'), { childList: true });
    }
  });
}

export async function said(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
  return page.evaluate(() => globalThis.testSaid.splice(0));
}

// A screen point that the page turns back into the given pixel of the table (a whole screen
// pixel where there is one inside it, as a mouse gives; else the pixel's centre).
export async function screenPoint(page, x, y) {
  return page.evaluate((tx, ty) => {
    const box = document.getElementById('table').getBoundingClientRect();
    const scale = box.width / 600;
    const along = (start, t) => {
      for (let p = Math.floor(start + t * scale); p <= Math.ceil(start + (t + 1) * scale); ++p) {
        if (Math.floor((p - start) / scale) === t) {
          return p;
        }
      }
      return start + (t + 0.5) * scale;
    };
    return [along(box.left, tx), along(box.top, ty)];
  }, x, y);
}

export async function clickTable(page, x, y, button = 'left') {
  const [sx, sy] = await screenPoint(page, x, y);
  await page.mouse.click(sx, sy, { button });
}

// The centre of a place, in the table's pixels: as the core's layout puts it.
export const Corners = [
  [126, 98], [202, 98], [278, 98], [126, 199], [202, 199], [278, 199], [126, 300], [202, 300], [278, 300],
  [50, 50], [50, 151], [50, 252], [50, 353], [354, 50], [354, 151], [354, 252], [354, 353], [445, 161], [445, 50],
];
export const centre = (place) => [Corners[place][0] + 35, Corners[place][1] + 48];

export async function clickPlace(page, place, button = 'left') {
  const [x, y] = centre(place);
  await clickTable(page, x, y, button);
}

// Closes the open box with Enter and waits for the page to have done what follows: the box's
// close event, which shows the next box or the table as the action left it, comes as a task of
// its own after the box is already shut.
export async function closeBox(page) {
  await page.evaluate(() => {
    globalThis.testBoxClosed = new Promise((done) => {
      document.getElementById('box').addEventListener('close', () => setTimeout(done, 0), { once: true });
    });
  });
  await page.keyboard.press('Enter');
  await page.evaluate(() => globalThis.testBoxClosed);
}

// Waits for the page to have taken in what was done: two frames.
export const settled = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// What a screen reader is given: the nodes of Chromium's accessibility tree that it exposes.
export async function axTree(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Accessibility.enable');
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const prop = (node, name) => (node.properties || []).find((p) => p.name === name)?.value.value;
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value,
    name: n.name?.value,
    description: n.description?.value,
    focused: prop(n, 'focused') === true,
    live: prop(n, 'live'),
  }));
}

// The open box as the accessibility tree gives it: the dialog's name and description.
export async function boxHeard(page) {
  const dialog = (await axTree(page)).find((n) => n.role === 'dialog');
  return dialog ? { name: dialog.name, description: dialog.description } : null;
}

// Waits for predicate to hold in the page, also across reloads of the page (which a page moving
// to a newer version of the folder makes itself): asked again every 100 ms, up to timeout.
export async function until(page, predicate, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      if (await page.evaluate(predicate)) {
        return;
      }
    } catch {
      // the page was between two documents
    }
    if (Date.now() > end) {
      throw new Error(`not so within ${timeout} ms: ${predicate}`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}
