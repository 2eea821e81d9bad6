// The page on a phone and without a network: the table fits the screen and plays by taps, the
// sharper pictures where the screen has the pixels, the folder works offline after one visit,
// and nothing is asked of any other origin.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  Back, Chromium, Engine, Folder, Reserve, Shoe, Store, centre, errorsOf, launch, listen, newPage, openGame, said,
  screenPoint, tableOf, until,
} from './harness.mjs';
import { serve } from './serve.mjs';

let run;
before(async () => { run = await launch(); });
after(async () => { await run.close(); });

// Chromium emulates the whole phone. Firefox gives the size, the scale and touch events (its
// driver tolerates, and ignores, the mobile part: no phone viewport rules, no touch points for the
// page to see). WebKitGTK's MiniBrowser makes its window no narrower than its toolbar (447 pixels
// here) and knows no touch: its driver's taps come as a mouse's clicks; the scale is GDK_SCALE's,
// a browser of its own. Each test reads the size it got, and asks of the page the same fit.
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
      scale: devicePixelRatio,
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
    if (Engine !== 'webkit') {
      assert.deepEqual([g.width, g.height], [390, 844]);
    }
    assertFits(g);
    assert.ok(g.table.width >= 0.95 * g.width, 'the table takes the width');
    assert.equal(g.scale, 3);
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
    assert.deepEqual(await errorsOf(page), []);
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
    assert.equal(g.scale, 1);
    assert.match(g.pictures, /atlas@1x\./);
    await page.close();
  });
});

describe('offline and alone', () => {
  test('after its first visit the folder starts with no network, hint and all', async () => {
    const server = await serve(Folder);
    const page = await newPage(run, { width: 800, height: 640 });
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

    const offline = await newPage(run, { width: 800, height: 640 });
    await offline.goto(server.address_);
    await offline.waitForSelector('html[data-ready]');
    const table = await tableOf(offline);
    assert.equal(table.images[Shoe], Back);
    assert.equal(await offline.evaluate(async (kept) => (await fetch(kept)).ok, pictures), true);
    // The deal is the real clock's (the tests' first script is none of the files kept): the hint's
    // answer is a move or, on a deal its search proves lost (deal 480, say), a box that says so.
    await offline.keyboard.press('KeyH');
    const answer = await (await offline.waitForFunction(() => {
      const said = [document.activeElement.getAttribute('aria-label') || '', document.getElementById('news').textContent];
      return said.find((words) => words.startsWith('Подсказка')) ||
        (document.getElementById('box').open && document.querySelector('#box-text .shown').textContent);
    })).jsonValue();
    assert.ok(answer.startsWith('Подсказка') || answer === 'Этот расклад уже не сойдётся.', answer);
    await offline.close();
  });

  test('the files that hold text before any script runs come from the game', async () => {
    // The folder as it is, served without the tests' first script.
    const server = await serve(Folder);
    const html = await (await fetch(server.address_)).text();
    assert.match(html, /<title>Пасьянс &quot;Mirkaz&quot;<\/title>/);
    assert.match(html, /http-equiv="Content-Security-Policy"[^>]*script-src 'self' 'wasm-unsafe-eval'/);
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)/, 'no inline script');
    const page = await newPage(run);
    await page.goto(server.address_);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.name, 'Пасьянс "Mirkaz"');
    for (const icon of manifest.icons) {
      assert.equal(await page.evaluate(async (src) => (await fetch(src)).ok, icon.src), true, icon.src);
    }
    await page.close();
    await new Promise((done) => { server.close(done); server.closeAllConnections(); });
  });

  // A page asks for a hint and the rules, and a second page opens beside it (not a reload, which
  // would cut off what the first still fetches, the hint's worker say: Firefox logs that as an
  // error). Chromium's watch sees every request of every page, worker and service worker; elsewhere
  // the pages' own records of what they fetched, and their security policy's refusals among their
  // errors.
  test('no page, worker or service worker of these tests asked anything of another origin', async () => {
    const first = await openGame(run, { clock: 2 });
    await first.keyboard.press('KeyH');
    await first.keyboard.press('F1');
    const pages = [first, await openGame(run, { clock: 2 })];
    let requests = run.requests;
    if (!Chromium) {
      requests = [];
      for (const page of pages) {
        requests.push(...await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)));
      }
    }
    assert.ok(requests.some((url) => /\/mirkaz\.[0-9a-f]+\.wasm$/.test(url)), 'the watch sees the page');
    const own = (url) => url.startsWith(run.origin) || /^http:\/\/127\.0\.0\.1:\d+\//.test(url);
    assert.deepEqual(requests.filter((url) => !own(url)), []);
    for (const page of pages) {
      assert.deepEqual(await errorsOf(page), []);
    }
    for (const page of pages.reverse()) {
      await page.close();
    }
  });
});
