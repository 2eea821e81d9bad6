// A new version of the folder, as a plain static host serves it (each file with its time of
// change and no word on caching, so that a browser may take its old copies for fresh for days):
// the next deal runs all of the new version, a game in progress is never cut off, and the old
// version's files go once no page runs it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  FirstScript, Folder, Shoe, Store, clickPlace, errorsOf, launch, openGame, tableOf, until,
} from './harness.mjs';

const Staging = process.env.MIRKAZ_WEB_STAGING;
if (!Staging) {
  throw new Error('MIRKAZ_WEB_STAGING names the staged files of the built folder (scripts/web.sh --test sets it)');
}
const Days = 24 * 3600;

let run;
let work;
before(async () => {
  run = await launch();
  work = mkdtempSync(join(tmpdir(), 'mirkaz-update-'));
});
after(async () => {
  await run.close();
  rmSync(work, { recursive: true, force: true });
});

// Version B: the same game with its script and style changed, put together as the build does.
function versionB() {
  const staged = join(work, 'staged-b');
  cpSync(Staging, staged, { recursive: true });
  writeFileSync(join(staged, 'main.js'), `${readFileSync(join(staged, 'main.js'), 'utf8')}\nglobalThis.testVersion = 'B';\n`);
  writeFileSync(join(staged, 'style.css'), `${readFileSync(join(staged, 'style.css'), 'utf8')}\nhtml { --test-version: b; }\n`);
  const folder = join(work, 'b');
  const version = readFileSync(join(Folder, 'sw.js'), 'utf8').match(/mirkaz-([0-9.]+)-/)[1];
  execFileSync(process.execPath, [fileURLToPath(new URL('../../src/web/folder.mjs', import.meta.url)),
    staged, folder, version, process.env.MIRKAZ_ESBUILD || 'esbuild']);
  return folder;
}

// The served folder becomes a copy of from, every file changed the given days ago.
function putInPlace(site, from, daysAgo) {
  rmSync(site, { recursive: true, force: true });
  cpSync(from, site, { recursive: true });
  const when = Date.now() / 1000 - daysAgo * Days;
  for (const name of readdirSync(site)) {
    utimesSync(join(site, name), when, when);
  }
}

// What a page runs: its script's name, the version mark, and every file of the folder it has fetched.
const runs = (page) => page.evaluate((first) => ({
  script: document.querySelector('script[type=module]').getAttribute('src'),
  version: globalThis.testVersion || 'A',
  style: getComputedStyle(document.documentElement).getPropertyValue('--test-version').trim() || 'a',
  files: performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname.slice(1)).filter((name) => name !== first),
}), FirstScript);

const controlledAndKept = (page) => page.waitForFunction(async () => {
  const picture = getComputedStyle(document.querySelector('.place')).backgroundImage.slice(5, -2);
  return navigator.serviceWorker.controller !== null && Boolean(await caches.match(picture));
});

const mirkazCaches = (page) => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('mirkaz-')));

describe('a new version on a plain server', () => {
  test('a second page moves before its first action, a game in progress plays on, its next deal is the new version', async () => {
    const b = versionB();
    const bFiles = new Set(readdirSync(b));
    const site = join(work, 'site');
    putInPlace(site, Folder, 5);
    const server = await run.serve(site, { plain: true });
    try {
      const playing = await openGame(run, { clock: 7, origin: server.address_ });
      await controlledAndKept(playing);
      assert.equal((await runs(playing)).version, 'A');
      // A game in progress, with the keyboard's frame on the store.
      await clickPlace(playing, Shoe);
      await playing.keyboard.press('ArrowDown');
      const inProgress = await tableOf(playing);
      assert.equal(inProgress.names[inProgress.focused].split(',')[0], 'Склад');

      // The folder is replaced by B, its files some days old too.
      putInPlace(site, b, 3);
      const swapped = server.served.length;

      // A page opened now comes up in A from the service worker; B installs behind it, and the
      // page, not yet touched, moves to it and comes back in B whole.
      const fresh = await openGame(run, { clock: 7, origin: server.address_, ready: false });
      await until(fresh, () => globalThis.testVersion === 'B' && document.documentElement.dataset.ready === 'true');
      const moved = await runs(fresh);
      assert.equal(moved.style, 'b');
      assert.ok(bFiles.has(moved.script), moved.script);
      for (const file of moved.files) {
        assert.ok(bFiles.has(file), `${file} is B's`);
      }
      assert.deepEqual(await errorsOf(fresh), []);

      // The game in progress is A's still, and plays on: a card turned, a hint (its worker comes
      // from A's files, which the server no longer has).
      await playing.bringToFront();
      assert.equal((await runs(playing)).version, 'A');
      await clickPlace(playing, Shoe);
      assert.notEqual((await tableOf(playing)).images[Store], inProgress.images[Store]);
      await playing.keyboard.press('KeyH');
      await playing.waitForFunction(() => (document.activeElement.getAttribute('aria-label') || '').startsWith('Подсказка') ||
        document.getElementById('news').textContent.startsWith('Подсказка'));
      assert.equal((await mirkazCaches(playing)).length, 2, "A's files are kept while a page runs A");

      // Its next deal is B's, with the frame where the player had it, told as a new deal.
      const framed = (await tableOf(playing)).focused;
      await playing.keyboard.press('F2');
      await until(playing, () => globalThis.testVersion === 'B' && document.documentElement.dataset.ready === 'true');
      const dealt = await tableOf(playing);
      assert.equal(dealt.focused, framed);
      assert.notEqual(dealt.frame, null);
      assert.match(dealt.news, /^Новая игра\. /);
      assert.deepEqual(dealt.panels, [' Осталось раздач: 3', ' Ход возможен...']);
      for (const file of (await runs(playing)).files) {
        assert.ok(bFiles.has(file), `${file} is B's`);
      }
      assert.deepEqual(await errorsOf(playing), []);

      // No page runs A any more: its files go.
      await until(playing, async () => (await caches.keys()).filter((n) => n.startsWith('mirkaz-')).length === 1);
      // Nothing was asked of the server that it did not have.
      assert.deepEqual(server.served.slice(swapped).filter((r) => r.status === 404), []);
      await fresh.close();
      await playing.close();
    } finally {
      server.close();
    }
  });
});
