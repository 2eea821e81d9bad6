// A page whose game cannot start: the WebAssembly missing from the server, cut short, or a browser
// without WebAssembly. The page says why in one sentence of the game's and offers to try again,
// and trying again once the file is back starts the game.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Folder, Shoe, Store, clickPlace, launch, openGame, tableOf } from './harness.mjs';

const NotLoaded = 'Игра не загрузилась: проверьте подключение к сети и попробуйте ещё раз.';
const NoWebAssembly = 'Этот браузер не может запустить игру: в нём нет WebAssembly.';
const TryAgain = 'Попробовать ещё раз';

let run;
let work;
before(async () => {
  run = await launch();
  work = mkdtempSync(join(tmpdir(), 'mirkaz-failure-'));
});
after(async () => {
  await run.close();
  rmSync(work, { recursive: true, force: true });
});

// What the page shows and where the keyboard is, once it has given up.
async function failure(page) {
  await page.waitForSelector('#failed:not([hidden])');
  return page.evaluate(() => ({
    text: document.getElementById('failed-text').textContent,
    button: document.getElementById('failed-again').textContent,
    focused: document.activeElement.id,
    alert: document.getElementById('failed').getAttribute('role'),
    menuShown: getComputedStyle(document.getElementById('top')).visibility === 'visible',
  }));
}

// The failure's words, then the file put back and the button pressed: the game starts.
async function failsThenStarts(page, mend) {
  assert.deepEqual(await failure(page), { text: NotLoaded, button: TryAgain, focused: 'failed-again', alert: 'alert', menuShown: false });
  assert.equal(await page.$('.place'), null, 'no table without the game');
  mend();
  await page.click('#failed-again');
  await page.waitForSelector('html[data-ready]');
  assert.equal(await page.$eval('#failed', (f) => f.hidden), true);
  await clickPlace(page, Shoe);
  const table = await tableOf(page);
  assert.equal(table.images.length, 19);
  assert.equal(table.images[Store] < 52, true);
  assert.equal(table.names[Shoe], 'Колода, 85 карт, раздача 1 из 3');
}

describe('the game cannot start', () => {
  const wasm = (site) => join(site, readdirSync(site).find((name) => name.endsWith('.wasm')));
  const loader = (site) => join(site, readdirSync(site).find((name) => /^mirkaz\.[0-9a-f]{10}\.js$/.test(name)));
  for (const [what, fileOf, breakIt, plain] of [
    ['the wasm missing from a plain server', wasm, (file) => rmSync(file), true],
    // The compressed copies go too, so that the cut file is what the server sends; it sends it to
    // be kept for a year, as it does every file named by its contents.
    ['the wasm cut short, from a server that has it kept for a year', wasm, (file) => {
      writeFileSync(file, readFileSync(file).subarray(0, 40000));
      rmSync(`${file}.br`);
      rmSync(`${file}.gz`);
    }, false],
    ['the loader missing from a plain server', loader, (file) => rmSync(file), true],
  ]) {
    test(`${what}: told so, and trying again once it is back starts the game`, async () => {
      const site = join(work, plain ? 'plain' : 'kept');
      rmSync(site, { recursive: true, force: true });
      cpSync(Folder, site, { recursive: true });
      const file = fileOf(site);
      const good = readFileSync(file);
      breakIt(file);
      const server = await run.serve(site, { plain });
      try {
        const page = await openGame(run, { origin: server.address_, ready: false });
        await failsThenStarts(page, () => writeFileSync(file, good));
        await page.close();
      } finally {
        server.close();
      }
    });
  }

  test('a browser without WebAssembly is told so', async () => {
    const page = await openGame(run, { ready: false, webAssembly: false });
    const shown = await failure(page);
    assert.equal(shown.text, NoWebAssembly);
    assert.equal(shown.button, TryAgain);
    assert.equal(shown.focused, 'failed-again');
    await page.close();
  });
});
