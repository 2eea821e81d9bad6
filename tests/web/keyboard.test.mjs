// The game by keyboard as a screen reader user hears it: the accessibility tree Chromium builds
// names every place, each key's news comes once through the live region, in the desktop's own
// words (tests/app/orca_heard.py hears them from the desktop window); then a whole deal won by H
// and Space alone.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  Shoe, boxHeard, clickPlace, closeBox, errorsOf, launch, listen, openGame, readerTree, said, tableOf,
} from './harness.mjs';

let run;
before(async () => { run = await launch(); });
after(async () => { await run.close(); });

async function focusedName(page) {
  // The document has the focus, and within it one element.
  const focused = (await readerTree(page)).filter((n) => n.focused && n.role !== 'RootWebArea');
  assert.equal(focused.length, 1, 'one element has the focus');
  return focused[0].name;
}

// Waits for a hint to be shown: on a new place it has the focus, on the framed one it is news.
async function hinted(page) {
  await page.waitForFunction(() => {
    const label = document.activeElement && document.activeElement.getAttribute('aria-label');
    return (label && label.startsWith('Подсказка')) || document.getElementById('box').open ||
      globalThis.testSaid.some((s) => s.startsWith('Подсказка'));
  });
}

describe('deal 2 by keyboard, heard as on the desktop', () => {
  let page;
  before(async () => {
    page = await openGame(run, { clock: 2 });
    await listen(page);
  });
  after(async () => { await page.close(); });

  test('the accessibility tree names the table and every place, and holds one live region', async () => {
    const tree = await readerTree(page);
    const buttons = tree.filter((n) => n.role === 'button').map((n) => n.name);
    // Deal 2 (its store, the diamonds ace on reserve 5, the diamonds king on base 4) as the
    // desktop's screen reader test lays it out.
    for (const name of ['Колода, 86 карт, раздача 1 из 3', 'Склад, девятка треф', 'Резерв 5, туз бубен', 'Мирказ, король червей',
      'Основание 4, король бубен', 'Основание 2, туз червей']) {
      assert.ok(buttons.includes(name), `${name} among ${buttons}`);
    }
    const places = buttons.filter((b) => /^(Основание [1-8]|Мирказ|Резерв [1-8]|Склад|Колода), /.test(b));
    assert.equal(places.length, 19);
    assert.equal(new Set(places.map((p) => p.split(',')[0])).size, 19, 'each place once');
    assert.ok(tree.some((n) => n.role === 'group' && n.name === 'Стол'));
    assert.equal(tree.filter((n) => n.live === 'polite').length, 1);
    assert.ok(places.every((p) => !/[:—–]|\.\.\./.test(p)), 'no colon, dash or ellipsis to be spelled out');
    // The status panels are read without the colon and the ellipsis they show.
    const texts = tree.filter((n) => n.role === 'StaticText').map((n) => n.name);
    assert.ok(texts.includes('Осталось раздач 3'), texts.join(' | '));
    assert.ok(texts.includes('Ход возможен'), texts.join(' | '));
    assert.ok(!texts.some((t) => /Осталось раздач:|Ход возможен\.\.\./.test(t)), texts.join(' | '));
    assert.equal(await focusedName(page), 'Колода, 86 карт, раздача 1 из 3');
  });

  // Each key with what is heard after it: the place the focus comes to, or the news.
  const keys = [
    ['Space', { news: 'двойка бубен' }],
    ['ArrowDown', { focus: 'Склад, двойка бубен' }],
    ['Space', { news: 'Выбрано, двойка бубен' }],
    ['ArrowLeft', { focus: 'Резерв 6, четвёрка пик' }],
    ['ArrowLeft', { focus: 'Основание 5, король бубен' }],
    ['Space', { news: 'Не подходит, выбор снят' }],
    ['ArrowUp', { focus: 'Основание 3, король пик' }],
    ['ArrowRight', { focus: 'Резерв 5, туз бубен' }],
    ['Space', { news: 'Выбрано, туз бубен' }],
    ['ArrowLeft', { focus: 'Основание 3, король пик' }],
    ['ArrowLeft', { focus: 'Основание 2, туз червей' }],
    ['ArrowDown', { focus: 'Мирказ, король червей' }],
    ['ArrowLeft', { focus: 'Основание 4, король бубен' }],
    ['Space', { news: 'туз бубен на основание 4. Резерв 5, пусто' }],
    ['ArrowRight', { focus: 'Мирказ, король червей' }],
    ['ArrowRight', { focus: 'Основание 5, король бубен' }],
    ['ArrowRight', { focus: 'Резерв 6, четвёрка пик' }],
    ['ArrowRight', { focus: 'Склад, двойка бубен' }],
    ['Space', { news: 'Выбрано, двойка бубен' }],
    ['ArrowLeft', { focus: 'Резерв 6, четвёрка пик' }],
    ['ArrowUp', { focus: 'Резерв 5, пусто' }],
    ['Enter', { news: 'двойка бубен в резерв 5. Склад, девятка треф' }],
    ['ArrowRight', { focus: 'Колода, 85 карт, раздача 1 из 3' }],
    ['Space', { news: 'семёрка червей' }],
    ['Ctrl+KeyZ', { news: 'Отмена, семёрка червей. Склад, девятка треф' }],
    ['KeyH', { focus: 'Подсказка, Резерв 5, двойка бубен' }],
    ['KeyH', { news: 'Подсказка, Резерв 5, двойка бубен' }],
    ['ArrowLeft', { focus: 'Основание 3, король пик' }],
    ['ArrowLeft', { focus: 'Основание 2, туз червей' }],
    ['ArrowDown', { focus: 'Мирказ, король червей' }],
    ['Tab', { focus: 'Основание 5, король бубен' }],
    ['Shift+Tab', { focus: 'Мирказ, король червей' }],
    // The keys for playing by ear, as on the desktop. The store holds the clubs nine, reserve 5
    // the diamonds two, base pile 4 the diamonds ace; the shoe's next card is the hearts seven.
    ['Digit0', { focus: 'Колода, 85 карт, раздача 1 из 3' }],
    ['ArrowUp', { news: 'Колода, 85 карт, раздача 1 из 3' }],
    ['Digit0', { news: 'Колода, 85 карт, раздача 1 из 3' }],
    ['KeyB', {
      news: 'Нужны туз пик на 1 и 3, двойка червей на 2, двойка бубен на 4, туз бубен на 5, ' +
        'туз треф на 6 и 8, туз червей на 7',
    }],
    ['KeyR', {
      news: 'Резерв, 1 двойка треф, 2 семёрка бубен, 3 валет червей, 4 тройка червей, ' +
        '5 двойка бубен, 6 четвёрка пик, 7 десятка червей, 8 девятка пик',
    }],
    ['KeyP', { news: 'Ничего не выбрано' }],
    ['Digit5', { focus: 'Резерв 5, двойка бубен' }],
    ['Space', { news: 'Выбрано, двойка бубен' }],
    ['KeyP', { news: 'Выбрано, двойка бубен, из резерва 5' }],
    ['Escape', { news: 'Выбор снят' }],
    ['Escape', { news: 'Ничего не выбрано' }],
    ['Space', { news: 'Выбрано, двойка бубен' }],
    ['Enter', { news: 'двойка бубен на основание 4. Резерв 5, пусто' }],
    ['KeyT', { news: 'семёрка червей' }],
    ['Digit9', { focus: 'Склад, семёрка червей' }],
    ['Space', { news: 'Выбрано, семёрка червей' }],
    ['Enter', { news: 'семёрка червей в резерв 5. Склад, девятка треф' }],
    ['Space', { news: 'Выбрано, девятка треф' }],
    ['Enter', { news: 'Некуда положить' }],
    ['Escape', { news: 'Выбор снят' }],
    ['Shift+Digit4', { focus: 'Основание 4, двойка бубен' }],
    ['ArrowRight', { focus: 'Мирказ, король червей' }],
  ];
  for (const [key, heard] of keys) {
    test(`${key}: ${heard.focus || heard.news}`, async () => {
      const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
      if (modifier) {
        await page.keyboard.down(modifier === 'Ctrl' ? 'Control' : modifier);
      }
      await page.keyboard.press(name);
      if (modifier) {
        await page.keyboard.up(modifier === 'Ctrl' ? 'Control' : modifier);
      }
      if (key === 'KeyH') {
        await hinted(page);
      }
      if (heard.focus) {
        assert.equal(await focusedName(page), heard.focus);
        assert.deepEqual(await said(page), []);
      } else {
        assert.deepEqual(await said(page), [heard.news]);
      }
      // The frame is where the keyboard is.
      const table = await tableOf(page);
      assert.notEqual(table.frame, null);
      assert.equal(table.focused >= 0, true);
    });
  }

  test('the Mirkaz box is a modal dialog that is read, and Enter brings the table back', async () => {
    await page.keyboard.press('Space');
    const tree = await readerTree(page);
    // Read without the quotation marks and the lone sign the box shows.
    assert.deepEqual(await boxHeard(page), { name: 'Пасьянс Mirkaz', description: 'На мирказа ничего класть нельзя!' });
    assert.deepEqual((await tableOf(page)).box, { caption: 'Пасьянс "Mirkaz"', text: 'На мирказа ничего класть нельзя !' });
    assert.equal(await focusedName(page), 'ОК');
    // Nothing else is reachable while it is up.
    assert.equal(tree.filter((n) => /^(Колода|Склад), /.test(n.name || '')).length, 0);
    await closeBox(page);
    assert.equal(await focusedName(page), 'Мирказ, король червей');
    assert.deepEqual(await said(page), []);
  });

  test('F2: the new deal and the framed place', async () => {
    await page.keyboard.press('F2');
    assert.deepEqual(await said(page), ['Новая игра. Мирказ, король червей']);
  });

  test('the next deal is won by H and Space alone, every key answered', async () => {
    const card = '[а-яё]+ (треф|бубен|червей|пик)';
    const outcome = new RegExp(`^(Выбрано, ${card}|Пересдача|${card}( на основание [1-8]| в резерв [1-8])?)([.] .+)?$`);
    let steps = 0;
    let box = null;
    let heard = null;
    while (steps < 1000 && !box) {
      await page.keyboard.press('KeyH');
      const hint = await (await page.waitForFunction(() => {
        const label = document.activeElement && document.activeElement.getAttribute('aria-label');
        const news = globalThis.testSaid.find((s) => s.startsWith('Подсказка'));
        return (label && label.startsWith('Подсказка') && label) || news || document.getElementById('box').open && 'box';
      })).jsonValue();
      assert.ok(hint.startsWith('Подсказка'), `hint ${steps}: ${hint}`);
      await page.keyboard.press('Space');
      ++steps;
      const answer = await page.evaluate(() => ({
        box: document.getElementById('box').open,
        news: globalThis.testSaid.splice(0).filter((s) => !s.startsWith('Подсказка')),
      }));
      if (answer.box) {
        box = (await tableOf(page)).box;
        heard = await boxHeard(page);
        assert.deepEqual(answer.news, [], 'the winning move is told with its box');
      } else {
        assert.equal(answer.news.length, 1, `space ${steps}: ${answer.news}`);
        assert.match(answer.news[0], outcome);
      }
    }
    assert.deepEqual(box, {
      caption: 'Пасьянс "Mirkaz"',
      text: 'Поздравляем!!!  Пасьянс успешно сошелся!\n  Мирказ  в  окружении  своего  гарема...',
    });
    // The box is read with the move that won, as the desktop tells it before its box, then the
    // win in words a screen reader does not spell out.
    assert.equal(heard.name, 'Пасьянс Mirkaz');
    const winSaid = ' Вы победили! Поздравляем!!! Пасьянс успешно сошелся! Мирказ в окружении своего гарема';
    assert.ok(heard.description.endsWith(winSaid), heard.description);
    assert.match(heard.description.slice(0, -winSaid.length), new RegExp(`^${card} на основание [1-8]\\.`));
    // Behind the box the won table stays: the eight queens round the Mirkaz, until it closes.
    const won = await tableOf(page);
    assert.deepEqual(won.images.slice(0, 9), [50, 37, 50, 24, 38, 24, 11, 37, 11]);
    assert.equal(won.panels[1], ' Вы победили! ');
    await closeBox(page);
    const next = await tableOf(page);
    assert.equal(next.images[4], 38);
    assert.ok(next.images.slice(9, 18).every((image) => image < 52), 'a new deal');
    assert.deepEqual(next.panels, [' Осталось раздач: 3', ' Ход возможен...']);
    const news = await said(page);
    assert.equal(news.length, 1);
    assert.match(news[0], /^Новая игра/);
    assert.deepEqual(await errorsOf(page), []);
  });
});

describe('the keyboard elsewhere', () => {
  test('F10 reaches the menu, arrows walk it, Escape returns to the table', async () => {
    const page = await openGame(run);
    await listen(page);
    await page.keyboard.press('F10');
    assert.equal(await focusedName(page), 'Игра');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedName(page), 'Новая игра');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedName(page), 'Выход');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focusedName(page), 'Отмена');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focusedName(page), 'Справка');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedName(page), 'Об авторе');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    assert.equal(await focusedName(page), 'Колода, 86 карт, раздача 1 из 3');
    // The menu's Escape is the menu's alone: no pick dropped on the table behind it.
    assert.deepEqual(await said(page), []);
    // A mouse click hides the frame and leaves the keyboard where it was.
    await page.keyboard.press('ArrowDown');
    assert.notEqual((await tableOf(page)).frame, null);
    await page.mouse.click(5, 5 + (await page.$eval('#table', (t) => t.getBoundingClientRect().top)));
    const table = await tableOf(page);
    assert.equal(table.frame, null);
    assert.equal(table.names[table.focused], 'Склад, двойка пик');
    await page.close();
  });

  test('a hint sought is dropped by the next action; the next H answers for the table as it is', async () => {
    const page = await openGame(run, { clock: 2 });
    await listen(page);
    // H, then at once a click on the shoe: whatever that search finds is for the table before.
    await page.keyboard.press('KeyH');
    await clickPlace(page, Shoe);
    await page.keyboard.press('KeyH');
    await hinted(page);
    await page.keyboard.press('KeyH');
    await hinted(page);
    const table = await tableOf(page);
    const hints = table.names.filter((n) => n.startsWith('Подсказка'));
    assert.equal(hints.length, 1, table.names.join(' | '));
    // The card turned, then at most the second H's hint heard as news (when the frame was on the
    // hinted place already), then the third's: each hint said is the hint shown.
    const news = await said(page);
    assert.equal(news[0], 'двойка бубен');
    assert.ok(news.slice(1).every((n) => n === hints[0]), news.join(' | '));
    await page.close();
  });
});
