// The game in Chromium, played with the mouse and the menu: the reference deals, then a table of
// clicks with the pictures, news, boxes and status panels each one must leave.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  Back, Base, Empty, Reserve, Shoe, ShoeRedeal, ShoeSpent, Store, clickPlace, clickTable, closeBox,
  Engine, boxHeard, errorsOf, launch, listen, openGame, picture, readerTree, referenceDeals, said, setClock, settled,
  tableOf, until,
} from './harness.mjs';

const Title = 'Пасьянс "Mirkaz"';
const Lost = 'К сожалению, возможных ходов больше нет ! \nПасьянс не сошелся !  Попробуйте ещё раз !';
const Passes = (n) => ` Осталось раздач: ${n}`;
const MovePossible = ' Ход возможен...';
const ClickShoe = ' Щёлкните на колоде для пересдачи...';

let run;
before(async () => { run = await launch(); });
after(async () => { await run.close(); });

function dealPictures(deal) {
  return [...deal.base, ...deal.reserve, deal.store, Back];
}

describe('the reference deals', () => {
  for (const [seed, deal] of referenceDeals()) {
    test(`the clock at ${seed} s deals the reference deal ${seed}`, async () => {
      const page = await openGame(run, { clock: seed });
      const table = await tableOf(page);
      assert.deepEqual(table.images, dealPictures(deal));
      assert.deepEqual(table.panels, [Passes(3), MovePossible]);
      assert.equal(table.undo, false);
      assert.equal(table.frame, null, 'no frame before a key is pressed');
      // The shoe holds the rest, in order: each click turns the next of them onto the store.
      for (const card of deal.shoe.slice(0, 5)) {
        await clickPlace(page, Shoe);
        assert.equal((await tableOf(page)).images[Store], card);
      }
      assert.deepEqual(await errorsOf(page), []);
      await page.close();
    });
  }
});

describe('a table of clicks on deal 7', () => {
  // Deal 7: base Ks Ah Ks Kd Kh Kd Kc Kh Kc, reserve Qc 10s 8c Jh 4c 9s 4s 2h, store 2s; the shoe
  // begins Jc 8h Ad and ends 6h.
  let page;
  before(async () => {
    page = await openGame(run, { clock: 7 });
    await listen(page);
  });
  after(async () => { await page.close(); });

  const steps = [
    {
      what: 'a right click repaints and changes nothing',
      act: () => clickPlace(page, Store, 'right'),
      news: [],
      changed: {},
      // Its right button's release comes as a left one (mouseup with button 0, then a click),
      // which an X server's right click does not give the same MiniBrowser.
      notIn: { webkit: "WebKitGTK's WebDriver releases the right button as the left" },
    },
    {
      what: 'a reserve card picked',
      act: () => clickPlace(page, Reserve(7)),
      news: ['Выбрано, двойка червей'],
      changed: {},
    },
    {
      what: 'a play: the card goes onto its base pile',
      act: () => clickPlace(page, Base(1)),
      news: ['двойка червей на основание 2. Резерв 8, пусто'],
      changed: { [Base(1)]: picture('2h'), [Reserve(7)]: Empty },
    },
    {
      what: 'a base pile where nothing fits drops the pick',
      act: async () => { await clickPlace(page, Store); await clickPlace(page, Base(0)); },
      news: ['Выбрано, двойка пик', 'Не подходит, выбор снят'],
      changed: {},
    },
    {
      what: 'a park: the store card into the free reserve place',
      act: async () => { await clickPlace(page, Store); await clickPlace(page, Reserve(7)); },
      news: ['Выбрано, двойка пик', 'двойка пик в резерв 8. Склад, пусто'],
      changed: { [Reserve(7)]: picture('2s'), [Store]: Empty },
    },
    {
      what: 'a reserve place already taken refuses the store card',
      act: async () => { await clickPlace(page, Shoe); await clickPlace(page, Store); await clickPlace(page, Reserve(0)); },
      news: ['валет треф', 'Выбрано, валет треф', 'Сюда нельзя'],
      changed: { [Store]: picture('Jc') },
    },
    {
      what: 'a click on nothing is nothing, and the pick holds',
      act: () => clickTable(page, 20, 20),
      news: [],
      changed: {},
    },
    {
      what: 'the shoe turns its next card; Undo becomes possible',
      act: () => clickPlace(page, Shoe),
      news: ['восьмёрка червей'],
      changed: { [Store]: picture('8h') },
      undo: true,
    },
    {
      what: 'Undo from the menu takes the card back',
      act: () => page.click('#menu-undo'),
      news: ['Отмена, восьмёрка червей. Склад, валет треф'],
      changed: { [Store]: picture('Jc') },
      undo: false,
    },
    {
      what: 'Ctrl+Z while Undo is off does nothing',
      act: () => page.keyboard.down('Control').then(() => page.keyboard.press('KeyZ')).then(() => page.keyboard.up('Control')),
      news: [],
      changed: {},
    },
    {
      what: 'the card taken back is the next one turned, and Ctrl+Z takes it back again',
      act: async () => {
        await clickPlace(page, Shoe);
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyZ');
        await page.keyboard.up('Control');
      },
      news: ['восьмёрка червей', 'Отмена, восьмёрка червей. Склад, валет треф'],
      changed: {},
      undo: false,
    },
    {
      what: 'Backspace is Undo too',
      act: async () => { await clickPlace(page, Shoe); await page.keyboard.press('Backspace'); },
      news: ['восьмёрка червей', 'Отмена, восьмёрка червей. Склад, валет треф'],
      changed: {},
      undo: false,
    },
  ];

  let before_ = null;
  for (const step of steps) {
    test(step.what, { skip: step.notIn?.[Engine] || false }, async () => {
      before_ = before_ || (await tableOf(page));
      await step.act();
      const now = await tableOf(page);
      const expected = [...before_.images];
      for (const [place, image] of Object.entries(step.changed)) {
        expected[place] = image;
      }
      assert.deepEqual(now.images, expected);
      assert.deepEqual(await said(page), step.news);
      if (step.undo !== undefined) {
        assert.equal(now.undo, step.undo);
      }
      assert.deepEqual(now.panels, [Passes(3), MovePossible]);
      assert.equal(now.box, null);
      before_ = now;
    });
  }

  test('the Mirkaz refuses in a box, over the table as it is, and the pick is dropped', async () => {
    await clickPlace(page, Store);
    await said(page);
    await clickPlace(page, Base(4));
    const table = await tableOf(page);
    assert.deepEqual(table.box, { caption: Title, text: 'На мирказа ничего класть нельзя !' });
    assert.equal(await page.$eval('#box-ok', (b) => b.textContent), 'ОК');
    // The box is modal: a click on the table does nothing while it is up.
    await clickPlace(page, Shoe);
    assert.deepEqual((await tableOf(page)).images, before_.images);
    await closeBox(page);
    assert.deepEqual(await said(page), [], 'the box said it all');
    // The pick is gone: the reserve place takes nothing.
    await clickPlace(page, Reserve(7));
    assert.deepEqual(await said(page), ['Выбрано, двойка пик']);
    await clickPlace(page, Base(0));
    await said(page);
  });

  test('the hit rectangles scale with the table: a point on a border is outside', async () => {
    const scale = await page.$eval('#table', (t) => t.getBoundingClientRect().width / 600);
    assert.notEqual(scale, 1, 'the test runs at a scale other than 1');
    const start = (await tableOf(page)).images[Store];
    for (const [x, y] of [[445, 100], [516, 100], [480, 50], [480, 146]]) {
      await clickTable(page, x, y);
      assert.equal((await tableOf(page)).images[Store], start, `(${x}, ${y}) is on the shoe's border`);
    }
    await clickTable(page, 446, 145);
    assert.notEqual((await tableOf(page)).images[Store], start, 'just inside the corner turns a card');
    await said(page);
  });

  test('the last card of the pass, then the redeal, with their status texts', async () => {
    let table = await tableOf(page);
    while (table.images[Shoe] === Back) {
      await clickPlace(page, Shoe);
      table = await tableOf(page);
    }
    const news = await said(page);
    assert.equal(news.at(-1), 'шестёрка червей. Осталось раздач 2. Щёлкните на колоде для пересдачи');
    assert.equal(table.images[Shoe], ShoeRedeal);
    assert.deepEqual(table.panels, [Passes(2), ClickShoe]);
    await clickPlace(page, Shoe);
    table = await tableOf(page);
    assert.deepEqual(await said(page), ['Пересдача. Ход возможен']);
    assert.equal(table.images[Shoe], Back);
    assert.equal(table.images[Store], Empty);
    assert.deepEqual(table.panels, [Passes(2), MovePossible]);
  });

  // A new deal shuffles the shoe as the last game left it: a second game of the same second is
  // another deal, laid out by the same rules.
  function assertFreshDeal(table, before) {
    assert.deepEqual(table.images.slice(0, 9), ['Ks', 'Ah', 'Ks', 'Kd', 'Kh', 'Kd', 'Kc', 'Kh', 'Kc'].map(picture));
    assert.ok(table.images.slice(9, 18).every((image) => image < Back), 'reserve and store dealt');
    assert.equal(table.images[Shoe], Back);
    assert.notDeepEqual(table.images, before.images);
    assert.deepEqual(table.panels, [Passes(3), MovePossible]);
    assert.equal(table.undo, false);
  }

  test('F2 deals anew', async () => {
    const before = await tableOf(page);
    await page.keyboard.press('F2');
    assertFreshDeal(await tableOf(page), before);
    assert.deepEqual(await said(page), ['Новая игра. Осталось раздач 3. Колода, 86 карт, раздача 1 из 3']);
  });

  test('«Новая игра» in the menu deals anew too', async () => {
    await clickPlace(page, Shoe);
    await said(page);
    await page.click('#menu-game');
    assert.equal(await page.$eval('#menu-new-game', (b) => b.textContent), 'Новая игра');
    const before = await tableOf(page);
    await page.click('#menu-new-game');
    assertFreshDeal(await tableOf(page), before);
    assert.deepEqual(await said(page), ['Новая игра. Колода, 86 карт, раздача 1 из 3']);
    assert.equal(await page.$eval('#popup-game', (p) => p.hidden), true);
  });
});

describe('the loss', () => {
  test('a spent shoe with nothing left to play shows the loss box, and again on each click', async () => {
    // Deal 3 is lost by turning the shoe alone: 86, 87 and 87 cards with the two redeals between.
    const page = await openGame(run, { clock: 3 });
    for (let i = 0; i < 261; ++i) {
      await clickPlace(page, Shoe);
    }
    let table = await tableOf(page);
    assert.equal(table.box, null);
    assert.deepEqual(table.panels, [Passes(1), MovePossible]);
    await listen(page);
    await clickPlace(page, Shoe);
    table = await tableOf(page);
    assert.deepEqual(table.box, { caption: Title, text: Lost });
    assert.deepEqual(table.panels, [' Пересдач больше нет', ' Пасьянс не сошелся! ']);
    assert.equal(table.images[Shoe], ShoeSpent);
    // The box is read with what the click did up to it (the last card turned, the panels' news),
    // as the desktop tells it before its box, then the verdict without the signs it shows.
    const spoken = 'К сожалению, возможных ходов больше нет! Пасьянс не сошелся! Попробуйте ещё раз!';
    assert.deepEqual(await boxHeard(page), {
      name: 'Пасьянс Mirkaz',
      description: `дама треф. Пересдач больше нет. Пасьянс не сошелся! ${spoken}`,
    });
    assert.deepEqual(await said(page), [], 'nothing is said past the box');
    await closeBox(page);
    assert.deepEqual(await said(page), [], 'the box said it all');
    // Another click shows the verdict again, with nothing new to tell before it.
    await clickPlace(page, Shoe);
    assert.equal((await tableOf(page)).box.text, Lost);
    assert.equal((await boxHeard(page)).description, spoken);
    await closeBox(page);
    await setClock(page, 7);
    await page.keyboard.press('F2');
    assert.deepEqual((await tableOf(page)).panels, [Passes(3), MovePossible]);
    await page.close();
  });
});

describe('help and leaving', () => {
  test('F1 and «Правила» show the rules, «Об авторе» the author, each in its own box', async () => {
    const page = await openGame(run);
    await page.keyboard.press('F1');
    let box = (await tableOf(page)).box;
    assert.equal(box.caption, "Правила игры пасьянса ''Mirkaz'' ");
    assert.ok(box.text.startsWith('НАЧАЛЬНЫЙ РАСКЛАД\n'));
    assert.ok(box.text.endsWith('ряды резерва пусты'));
    // Read without the quotation marks, colons and dashes it shows.
    const heard = await boxHeard(page);
    assert.equal(heard.name, 'Правила игры пасьянса Mirkaz');
    assert.ok(heard.description.startsWith('НАЧАЛЬНЫЙ РАСКЛАД. Пасьянс раскладывают из двух колод.'), heard.description);
    assert.ok(!/["':]| - /.test(heard.description), heard.description);
    await closeBox(page);
    await page.click('#menu-help');
    await page.click('#menu-author');
    box = (await tableOf(page)).box;
    assert.deepEqual(box, { caption: Title, text: 'Проект "Mirkaz", Томск, 2009. Почта: mirkaz@example.org \n' });
    await closeBox(page);
    await page.click('#menu-help');
    await page.click('#menu-rules');
    assert.equal((await tableOf(page)).box.caption, "Правила игры пасьянса ''Mirkaz'' ");
    await closeBox(page);
    assert.deepEqual(await errorsOf(page), []);
    await page.close();
  });

  test('the menu has the desktop captions', async () => {
    const page = await openGame(run);
    const captions = await page.$$eval('#menubar [role=menuitem]', (items) => items.map((i) => i.textContent));
    assert.deepEqual(captions, ['Игра', 'Новая игра', 'Выход', 'Отмена', 'Справка', 'Правила', 'Об авторе']);
    assert.equal(await page.title(), Title);
    await page.close();
  });

  test('«Выход» ends the game where the page cannot close: the table goes, a way back stays', async () => {
    const page = await openGame(run);
    await page.goto(`${run.origin}#again`); // two pages in its history: the tab is not the script's to close
    await page.waitForSelector('html[data-ready]');
    await page.click('#menu-game');
    await page.click('#menu-exit');
    await settled(page);
    assert.equal(await page.$('#table'), null);
    assert.equal(await page.$eval('#ended-title .shown', (h) => h.textContent), Title);
    assert.ok((await readerTree(page)).some((n) => n.role === 'heading' && n.name === 'Пасьянс Mirkaz'));
    assert.equal(await page.$eval('#ended-again', (b) => b.textContent), 'Новая игра');
    // The button reloads the page: the ended one is marked, to wait for the next one ready.
    await page.evaluate(() => { globalThis.testEnded = true; });
    await page.click('#ended-again');
    await until(page, () => !globalThis.testEnded && document.documentElement.dataset.ready === 'true');
    assert.equal((await tableOf(page)).images.length, 19);
    await page.close();
  });
});
