// The page on a phone and without a network: the table fits the screen and plays by taps, the
// sharper pictures where the screen has the pixels, the folder works offline after one visit,
// and nothing is asked of any other origin.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  Back, Folder, Reserve, Shoe, Store, centre, launch, listen, openGame, said, screenPoint, tableOf, until,
} from './harness.mjs';
import { serve } from './serve.mjs';

let run;
before(async () => { run = await launch(); });
after(async () => { await run.close(); });

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Where the page's parts lie on the screen, whether anything scrolls sideways, and which picture
// sets it fetched (once the one it draws has come).
async function geometry(page) {
  await until(page, () => {
    const drawn = getComputedStyle(document.querySelector('.place')).backgroundImage.slice(5, -2);
    return performance.getEntriesByType('resource').some((entry) => entry.name === drawn);
  });
  return page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const panels = [...document.querySelectorAll('.panel')];
    return {
      width: innerWidth,
      height: innerHeight,
      scrollWidth: document.documentElement.scrollWidth,
      scrollHeight: document.documentElement.scrollHeight,
      table: rect('table'),
      menubar: rect('menubar'),
      menuWidth: document.getElementById('menubar').scrollWidth,
      statusbar: rect('statusbar'),
      panelFont: Math.min(...panels.map((p) => parseFloat(getComputedStyle(p).fontSize))),
      panelsWhole: panels.every((p) => p.scrollWidth <= p.clientWidth && p.scrollHeight <= p.clientHeight + 1),
      pictures: getComputedStyle(document.querySelector('.place')).backgroundImage,
      fetched: [...new Set(performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => /\/atlas@/.test(name)))],
    };
  });
}

function assertFits(g) {
  assert.ok(g.scrollWidth <= g.width, `no sideways scroll (${g.scrollWidth} > ${g.width})`);
  assert.ok(g.scrollHeight <= g.height, `no scroll down (${g.scrollHeight} > ${g.height})`);
  assert.ok(g.table.left >= 0 && g.table.right <= g.width + 0.5, 'the table is as wide as the screen at most');
  assert.ok(g.table.top >= g.menubar.bottom - 0.5 && g.table.bottom <= g.statusbar.top + 0.5,
    'the table lies between the menu and the status bar');
  assert.ok(g.menuWidth <= g.width, 'the menu fits');
  assert.ok(g.panelFont >= 12, 'the status texts stay readable');
  assert.ok(g.panelsWhole, 'each status text shows whole');
  // The page asks for the sharper set as it starts where the screen is sure to want it: never
  // for a screen that draws the other one.
  assert.deepEqual(g.fetched, [g.pictures.slice(5, -2)], 'only the picture set it draws is fetched');
}

async function tap(page, place) {
  const [x, y] = centre(place);
  const [sx, sy] = await screenPoint(page, x, y);
  await page.touchscreen.tap(sx, sy);
}

describe('a phone', () => {
  test('portrait 390 x 844 at scale 3: the table fits, with the 2x pictures, and plays by taps', async () => {
    const page = await openGame(run, { clock: 7, viewport: Phone });
    const g = await geometry(page);
    assertFits(g);
    assert.ok(g.table.width >= 0.95 * g.width, 'the table takes the width');
    assert.match(g.pictures, /atlas@2x\./);
    await listen(page);
    await tap(page, Shoe);
    const table = await tableOf(page);
    assert.notEqual(table.images[Store], 13 * 3 + 1, 'the store has the turned card, not the dealt two of spades');
    assert.deepEqual(await said(page), ['валет треф']);
    await tap(page, Store);
    await tap(page, Reserve(0));
    assert.deepEqual(await said(page), ['Выбрано, валет треф', 'Сюда нельзя']);
    assert.equal(table.frame, null, 'a tap shows no keyboard frame');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('landscape and a 360-pixel screen fit too', async () => {
    for (const viewport of [{ ...Phone, width: 844, height: 390 }, { ...Phone, width: 360, height: 640 }]) {
      const page = await openGame(run, { viewport });
      assertFits(await geometry(page));
      await page.close();
    }
  });

  test('a plain screen at scale 1 draws the 1x pictures', async () => {
    const page = await openGame(run, { viewport: { width: 600, height: 580 } });
    const g = await geometry(page);
    assertFits(g);
    assert.ok(g.table.width <= 600);
    assert.match(g.pictures, /atlas@1x\./);
    await page.close();
  });
});

describe('offline and alone', () => {
  test('after its first visit the folder starts with no network, hint and all', async () => {
    const server = await serve(Folder);
    const page = await run.browser.newPage();
    await page.setViewport({ width: 800, height: 640 });
    await page.goto(server.address_);
    await page.waitForSelector('html[data-ready]');
    // The service worker keeps the folder, and the picture set this screen uses.
    const [pictures, wasm] = await page.evaluate(() => [
      getComputedStyle(document.querySelector('.place')).backgroundImage.slice(5, -2),
      document.querySelector('link[as=fetch]').href,
    ]);
    await page.waitForFunction(async (kept, code) => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active && (await caches.match(kept)) && (await caches.match(code));
    }, {}, pictures, wasm);
    await page.close();
    await new Promise((done) => { server.close(done); server.closeAllConnections(); });

    const offline = await run.browser.newPage();
    await offline.setViewport({ width: 800, height: 640 });
    await offline.goto(server.address_);
    await offline.waitForSelector('html[data-ready]');
    const table = await tableOf(offline);
    assert.equal(table.images[Shoe], Back);
    assert.equal(await offline.evaluate(async (kept) => (await fetch(kept)).ok, pictures), true);
    await offline.keyboard.press('KeyH');
    await offline.waitForFunction(() => (document.activeElement.getAttribute('aria-label') || '').startsWith('Подсказка') ||
      document.getElementById('news').textContent.startsWith('Подсказка'));
    await offline.close();
  });

  test('the files that hold text before any script runs come from the game', async () => {
    const page = await run.browser.newPage();
    const html = await (await page.goto(run.origin)).text();
    assert.match(html, /<title>Пасьянс &quot;Mirkaz&quot;<\/title>/);
    assert.match(html, /http-equiv="Content-Security-Policy"[^>]*script-src 'self' 'wasm-unsafe-eval'/);
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)/, 'no inline script');
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.name, 'Пасьянс "Mirkaz"');
    for (const icon of manifest.icons) {
      assert.equal(await page.evaluate(async (src) => (await fetch(src)).ok, icon.src), true, icon.src);
    }
    await page.close();
  });

  test('no page, worker or service worker of these tests asked anything of another origin', async () => {
    const page = await openGame(run, { clock: 2 });
    await page.keyboard.press('KeyH');
    await page.keyboard.press('F1');
    await page.reload();
    await page.waitForSelector('html[data-ready]');
    assert.ok(run.requests.some((url) => /\/mirkaz\.[0-9a-f]+\.wasm$/.test(url)), 'the watch sees the page');
    const own = (url) => url.startsWith(run.origin) || /^http:\/\/127\.0\.0\.1:\d+\//.test(url);
    assert.deepEqual(run.requests.filter((url) => !own(url)), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
