// What the page tests share: the folder served on 127.0.0.1, a browser engine kept off the
// network (Debian's Chromium headless, Firefox ESR headless, or WebKitGTK's MiniBrowser on an X
// display, as MIRKAZ_BROWSER says), a frozen clock, and the table read back from what the page shows.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { Builder, Key, Origin } from 'selenium-webdriver';
import input from 'selenium-webdriver/lib/input.js';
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

export const Engine = process.env.MIRKAZ_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(Engine)) {
  throw new Error(`MIRKAZ_BROWSER is chromium, firefox or webkit, not ${Engine}`);
}
// Only Chromium's accessibility tree and its every request (over CDP) can be read from outside.
export const Chromium = Engine === 'chromium';

// The script the tests serve ahead of the page's own, the one way into a page before its scripts
// that all three engines' drivers share: the clock frozen at the run's second, and every error
// kept where a driver without the page's console (WebDriver's) can read it; for a page that is
// to meet a browser without WebAssembly, none.
function firstScript({ seconds, webAssembly }) {
  return `{
  ${webAssembly ? '' : 'delete globalThis.WebAssembly;'}
  globalThis.testClock = ${seconds};
  const real = Date.now;
  Date.now = () => (globalThis.testClock === null ? real() : globalThis.testClock * 1000);
  const errors = globalThis.testErrors = [];
  addEventListener('error', (event) => errors.push(event.message));
  addEventListener('unhandledrejection', (event) => errors.push(String(event.reason)));
  addEventListener('securitypolicyviolation', (event) => errors.push('Refused ' + event.blockedURI + ' by ' + event.violatedDirective));
  const error = console.error;
  console.error = (...args) => { errors.push(args.join(' ')); error.apply(console, args); };
}`;
}

export const FirstScript = 'test-first.js';

// A folder's page with that script put before its first.
function firstPage(html) {
  if (!/<script\b/.test(html)) {
    throw new Error('the page has no script to put the clock before');
  }
  return html.replace(/<script\b/, `<script src="${FirstScript}"></script>\n$&`);
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// A folder served with the tests' first script (see serve.mjs): the page with it, and the service
// worker knowing the page so served as the folder's own, by its digest.
function serveWithFirst(folder, first, options = {}) {
  return serve(folder, 0, {
    ...options,
    own: (path) => (path === `/${FirstScript}` ? firstScript(first) : undefined),
    change: {
      'index.html': (bytes) => Buffer.from(firstPage(bytes.toString('utf8'))),
      'sw.js': (bytes) => {
        const page = readFileSync(join(folder, 'index.html'));
        const [built, served] = [page, firstPage(page.toString('utf8'))].map(sha256);
        const worker = bytes.toString('utf8');
        if (worker.split(built).length !== 2) {
          throw new Error("the service worker does not hold the page's digest once");
        }
        return Buffer.from(worker.replace(built, served));
      },
    },
  });
}

// Everything not on the loopback goes to a proxy that refuses it and writes it down.
async function refusingProxy() {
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
  return { proxy, outside, address: `127.0.0.1:${proxy.address().port}` };
}

// The engine, with nothing of its own on the network, and the folder served with the first script.
// What that script does is the run's, not a page's: each page loaded (by openGame, or as it
// reloads itself) takes what its openGame set last. serve gives another folder served so.
export async function launch() {
  const { proxy, outside, address } = await refusingProxy();
  const first = { seconds: 7, webAssembly: true };
  const server = await serveWithFirst(Folder, first);
  const engine = await { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[Engine](address);
  return {
    ...engine,
    server,
    origin: server.address_,
    outside,
    first,
    serve: (folder, options) => serveWithFirst(folder, first, options),
    async close() {
      await engine.close();
      server.close();
      proxy.close();
    },
  };
}

// Chromium as Debian ships it, headless.
async function launchChromium(proxy) {
  const profile = mkdtempSync(join(tmpdir(), 'mirkaz-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.MIRKAZ_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-dev-shm-usage', `--proxy-server=http://${proxy}`,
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
    requests,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Firefox ESR as Debian ships it, headless, driven over WebDriver BiDi (puppeteer makes and
// removes its profile). The loopback never goes through a proxy in Firefox.
async function launchFirefox(proxy) {
  const [host, port] = proxy.split(':');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.MIRKAZ_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {
      'network.proxy.type': 1,
      'network.proxy.http': host,
      'network.proxy.http_port': Number(port),
      'network.proxy.ssl': host,
      'network.proxy.ssl_port': Number(port),
      'network.proxy.no_proxies_on': '',
      'network.proxy.allow_hijacking_localhost': false,
    },
  });
  return { browser, close: () => browser.close() };
}

// WebKitGTK's MiniBrowser under its WebDriver, on the X display given (xvfb-run, in the scripts).
// A device scale is the whole browser's in WebKitGTK (GDK_SCALE), not a page's: a page asking for
// another scale gets a browser of its own, started when first wanted.
async function launchWebKit(proxy) {
  const browsers = new Map();
  const at = (scale) => {
    if (!browsers.has(scale)) {
      browsers.set(scale, startWebKit(proxy, scale));
    }
    return browsers.get(scale);
  };
  return {
    async newPage(scale = 1) {
      return (await at(scale)).newPage();
    },
    async close() {
      for (const browser of browsers.values()) {
        await (await browser).close();
      }
    },
  };
}

function miniBrowser() {
  if (process.env.MIRKAZ_MINIBROWSER) {
    return process.env.MIRKAZ_MINIBROWSER;
  }
  for (const dir of readdirSync('/usr/lib')) {
    const path = join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser');
    try {
      readFileSync(path, { length: 0 });
      return path;
    } catch {
      // not this architecture's
    }
  }
  throw new Error('no MiniBrowser: Debian\'s webkit2gtk-driver brings it');
}

async function freePort() {
  const probe = createServer();
  await new Promise((done) => probe.listen(0, '127.0.0.1', done));
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

// Resolves once something listens on the port, or rejects once the process has exited.
async function listening(port, process_) {
  for (;;) {
    if (process_.exitCode !== null || process_.signalCode !== null) {
      throw new Error(`WebKitWebDriver ended before it listened on ${port}`);
    }
    const up = await new Promise((done) => {
      const socket = connect(port, '127.0.0.1', () => { socket.end(); done(true); });
      socket.on('error', () => done(false));
    });
    if (up) {
      return;
    }
    await new Promise((done) => setTimeout(done, 20));
  }
}

// The window's size and its page's once the page has seen the window's last resize, as fits
// (given what the window's toolbar takes of it, the page's size follows): the driver answers a
// resize before the page is told of it, and the page's outer size changes before its inner one.
async function resized(driver, fits) {
  for (let tries = 1; ; ++tries) {
    const rect = await driver.manage().window().getRect();
    const [width, height, outerWidth, outerHeight] =
      await driver.executeScript('return [innerWidth, innerHeight, outerWidth, outerHeight]');
    const inner = { width, height };
    if (outerWidth === rect.width && outerHeight === rect.height && fits(inner, rect)) {
      return { rect, inner };
    }
    if (tries === 250) {
      throw new Error(`the page is ${width} x ${height} in ${outerWidth} x ${outerHeight}, its window ` +
        `${rect.width} x ${rect.height}`);
    }
    await new Promise((done) => setTimeout(done, 20));
  }
}

async function startWebKit(proxy, scale) {
  // WebKitGTK takes its proxy from the environment (a session's proxy capability leaves https to
  // the network); the loopback goes direct. Its sandbox is off, as Chromium's is: the pages are the
  // tests' own, and bubblewrap, which makes it, cannot work in a chroot whose / is no mount point
  // (as the fresh roots' is).
  const env = {
    ...process.env, http_proxy: `http://${proxy}`, https_proxy: `http://${proxy}`, no_proxy: '127.0.0.1',
    WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1', GDK_SCALE: String(scale),
  };
  let driverProcess;
  let exited;
  let driver;
  // A free port may be taken by another run before the driver binds it: that driver ends at once,
  // and the next try takes another port.
  for (let tries = 1; !driver; ++tries) {
    const port = await freePort();
    driverProcess = spawn(process.env.MIRKAZ_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
      env, stdio: ['ignore', 'ignore', 'inherit'],
    });
    exited = new Promise((done) => driverProcess.once('exit', done));
    try {
      await listening(port, driverProcess);
      driver = await new Builder().usingServer(`http://127.0.0.1:${port}/`).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
      }).build();
    } catch (error) {
      driverProcess.kill();
      await exited;
      if (tries === 3) {
        throw error;
      }
    }
  }
  await driver.manage().setTimeouts({ script: 60000 });
  const home = await driver.getWindowHandle();
  const state = { driver, current: home };
  return {
    newPage: async () => {
      await driver.switchTo().newWindow('window');
      state.current = await driver.getWindowHandle();
      return new WebDriverPage(state, state.current, home);
    },
    async close() {
      await driver.quit().catch(() => {});
      driverProcess.kill();
      await exited;
    },
  };
}

// The keys the tests press, by puppeteer's names, as WebDriver's key values.
const WebDriverKeys = {
  Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Space: ' ',
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
  F1: Key.F1, F2: Key.F2, F10: Key.F10, Control: Key.CONTROL, Shift: Key.SHIFT,
};
function webDriverKey(name) {
  const key = WebDriverKeys[name] ?? name.match(/^(?:Key([A-Z])|Digit([0-9]))$/)?.slice(1).find(Boolean)?.toLowerCase();
  if (key === undefined) {
    throw new Error(`no WebDriver key for ${name}`);
  }
  return key;
}

const Buttons = { left: input.Button.LEFT, middle: input.Button.MIDDLE, right: input.Button.RIGHT };

// The part of puppeteer's Page that the tests use, over WebDriver, for one window of the session.
class WebDriverPage {
  constructor(state, handle, home) {
    this.state = state;
    this.handle = handle;
    this.home = home;
    this.errors = [];
    const key = (action) => async (name) => {
      await (await this.driver()).actions()[action](webDriverKey(name)).perform();
    };
    this.keyboard = {
      down: key('keyDown'),
      up: key('keyUp'),
      press: async (name) => {
        const value = webDriverKey(name);
        await (await this.driver()).actions().keyDown(value).keyUp(value).perform();
      },
    };
    this.mouse = {
      click: async (x, y, { button = 'left' } = {}) => {
        await (await this.driver()).actions()
          .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 })
          .press(Buttons[button]).release(Buttons[button]).perform();
      },
    };
    this.touchscreen = {
      tap: async (x, y) => {
        const driver = await this.driver();
        const finger = new input.Pointer('finger', input.Pointer.Type.TOUCH);
        await driver.actions().insert(finger,
          finger.move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 }),
          finger.press(), finger.release()).perform();
      },
    };
  }

  // The session's commands go to its current window: this one's, first.
  async driver() {
    if (this.state.current !== this.handle) {
      await this.state.driver.switchTo().window(this.handle);
      this.state.current = this.handle;
    }
    return this.state.driver;
  }

  // The window made as large as it takes for the page to get the size asked, as far as the
  // browser's toolbar lets it shrink: the size got is innerWidth and innerHeight, as the tests read.
  async setViewport({ width, height }) {
    const driver = await this.driver();
    await driver.manage().window().setRect({ width, height });
    // A new window's page is larger than any window asked for here: until the page has seen the
    // resize, it is larger than its window.
    const { rect, inner } = await resized(driver,
      (page, window) => page.width <= window.width && page.height <= window.height);
    const toolbar = { width: rect.width - inner.width, height: rect.height - inner.height };
    await driver.manage().window().setRect({ width: width + toolbar.width, height: height + toolbar.height });
    await resized(driver, (page, window) =>
      page.width === window.width - toolbar.width && page.height === window.height - toolbar.height);
  }

  async goto(url) {
    await (await this.driver()).get(url);
  }

  // Each window is shown on its own: the session's commands going to this one is all it takes.
  async bringToFront() {
    await this.driver();
  }

  async reload() {
    await (await this.driver()).navigate().refresh();
  }

  async title() {
    return (await this.driver()).getTitle();
  }

  async script(body, ...args) {
    return (await this.driver()).executeScript(body, ...args);
  }

  // The function's source is sent as it is: the page's policy forbids eval, not a driver's script.
  // A string is a script of its own.
  evaluate(fn, ...args) {
    return typeof fn === 'string' ? this.script(fn) : this.script(`return (${fn}).apply(null, arguments)`, ...args);
  }

  $eval(selector, fn, ...args) {
    return this.script(`const found = document.querySelector(arguments[0]);
      if (!found) throw new Error('nothing is ' + arguments[0]);
      return (${fn})(found, ...[...arguments].slice(1))`, selector, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.script(`return (${fn})([...document.querySelectorAll(arguments[0])], ...[...arguments].slice(1))`,
      selector, ...args);
  }

  async $(selector) {
    return (await this.evaluate((s) => document.querySelector(s) !== null, selector)) ? { selector } : null;
  }

  async click(selector) {
    const driver = await this.driver();
    await (await driver.findElement({ css: selector })).click();
  }

  // Polls in the page as puppeteer does, for up to 30 s.
  async waitForFunction(fn, options, ...args) {
    const value = await this.script(`const test = ${fn};
      const args = [...arguments];
      const until = performance.now() + 30000;
      return (async () => {
        for (;;) {
          const value = await test(...args);
          if (value) return value;
          if (performance.now() > until) throw new Error('waited 30 s for ' + test);
          await new Promise((done) => setTimeout(done, 16));
        }
      })();`, ...args);
    return { jsonValue: async () => value };
  }

  waitForSelector(selector) {
    return this.waitForFunction((s) => document.querySelector(s) !== null, {}, selector);
  }

  async close() {
    const driver = await this.driver();
    await driver.close();
    await driver.switchTo().window(this.home);
    this.state.current = this.home;
  }
}

// A page of the run's engine at the given viewport: of run.browser where puppeteer drives the
// engine, in WebKit of the browser of the viewport's scale.
export async function newPage(run, viewport = { width: 800, height: 600 }) {
  const page = await (run.browser ? run.browser.newPage() : run.newPage(viewport.deviceScaleFactor || 1));
  if (Engine === 'firefox') {
    // Puppeteer's BiDi keyboard knows the space bar by its value alone.
    for (const method of ['press', 'down', 'up']) {
      const send = page.keyboard[method].bind(page.keyboard);
      page.keyboard[method] = (key, options) => send(key === 'Space' ? ' ' : key, options);
    }
  }
  await page.setViewport(viewport);
  return page;
}

// A page of the game with the clock frozen at the given second (the tests' clock, set from
// outside the page; the game itself reads the ordinary clock). Resolves once the table shows, or
// at once when not ready. Origin: another server's address than the tests' own (one of
// run.serve's, for the first script); webAssembly false: a browser without it.
export async function openGame(run, {
  clock = 7, viewport = { width: 800, height: 640 }, path = '', origin = run.origin, ready = true, webAssembly = true,
} = {}) {
  const page = await newPage(run, viewport);
  if (page.on) {
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error' || /Content Security Policy|Refused/.test(message.text())) {
        errors.push(message.text());
      }
    });
    page.errors = errors;
  }
  Object.assign(run.first, { seconds: clock, webAssembly });
  await page.goto(origin + path);
  if (ready) {
    await page.waitForSelector('html[data-ready]');
  }
  return page;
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

// The errors the page met: as its console gives them in Chromium and Firefox (across its loads);
// in WebKit, whose WebDriver has no console, as the first script kept them since its last load.
export async function errorsOf(page) {
  if (page instanceof WebDriverPage) {
    return page.evaluate(() => globalThis.testErrors);
  }
  return page.errors;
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

// The same, as far as the DOM tells it, where no driver reads the engine's tree: the elements with
// a role (their own or their tag's), named by aria-labelledby, aria-label or their heard text, and
// described by aria-describedby; each text as a StaticText; nothing hidden, aria-hidden, or inert
// behind the open modal box (as the engine's :modal has it).
export function domTree(page) {
  return page.evaluate(() => {
    const modal = document.querySelector('dialog:modal');
    const heard = (node) => {
      const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
      return element.checkVisibility() && !element.closest('[aria-hidden="true"]') && (!modal || modal.contains(element));
    };
    const textOf = (element) => {
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      let text = '';
      while (walker.nextNode()) {
        text += heard(walker.currentNode) ? walker.currentNode.textContent : '';
      }
      return text;
    };
    const clean = (text) => text.replace(/\s+/g, ' ').trim();
    const referred = (element, attribute) => {
      const ids = element.getAttribute(attribute);
      return ids ? clean(ids.split(/\s+/).map((id) => document.getElementById(id)?.textContent || '').join(' ')) : undefined;
    };
    const Roles = { BUTTON: 'button', DIALOG: 'dialog', H1: 'heading', H2: 'heading', MAIN: 'main' };
    const NamedByText = ['button', 'menuitem', 'heading'];
    const nodes = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const node = walker.currentNode;
      if (!heard(node)) {
        continue;
      }
      if (node.nodeType === Node.TEXT_NODE) {
        if (clean(node.textContent)) {
          nodes.push({ role: 'StaticText', name: clean(node.textContent), focused: false });
        }
        continue;
      }
      const role = node.getAttribute('role') || Roles[node.tagName];
      const live = node.getAttribute('aria-live') || undefined;
      if (!role && !live) {
        continue;
      }
      nodes.push({
        role,
        name: referred(node, 'aria-labelledby') ?? node.getAttribute('aria-label') ??
          (NamedByText.includes(role) ? clean(textOf(node)) : undefined),
        description: referred(node, 'aria-describedby'),
        focused: node === document.activeElement,
        live,
      });
    }
    return nodes;
  });
}

// What a screen reader is given: Chromium's tree where the engine is Chromium, else the DOM's.
export const readerTree = (page) => (Chromium ? axTree(page) : domTree(page));

// The open box as a screen reader is given it: the dialog's name and description.
export async function boxHeard(page) {
  const dialog = (await readerTree(page)).find((n) => n.role === 'dialog');
  return dialog ? { name: dialog.name, description: dialog.description } : null;
}
