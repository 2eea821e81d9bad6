// The page's structure as an accessibility checker sees it (axe-core, every rule it has): the
// table, the open menu and an open box, on a desktop window and on a phone, with no violation.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { launch, openGame } from './harness.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let run;
before(async () => { run = await launch(); });
after(async () => { await run.close(); });

// Each violation as its rule and the elements it names.
async function violations(page) {
  await page.evaluate(axeSource);
  const found = await page.evaluate(async () => (await globalThis.axe.run(document, { resultTypes: ['violations'] })).violations);
  return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

const Viewports = {
  desktop: { width: 800, height: 640 },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};
const States = {
  'the table': async () => {},
  'the open menu': (page) => page.click('#menu-game'),
  'an open box': (page) => page.keyboard.press('F1'),
};

describe('the accessibility checker', () => {
  for (const [screen, viewport] of Object.entries(Viewports)) {
    for (const [state, reach] of Object.entries(States)) {
      test(`${state} on a ${screen}: no violation`, async () => {
        const page = await openGame(run, { viewport });
        await reach(page);
        assert.deepEqual(await violations(page), []);
        await page.close();
      });
    }
  }
});
