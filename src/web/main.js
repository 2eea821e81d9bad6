// The page around the game: it paints what the core says, hands it every click and key, shows
// its boxes one at a time, and speaks its news. Every rule, text and name comes from the core.
import createMirkaz from './mirkaz.js';

const $ = (id) => document.getElementById(id);

// The card pictures lie four to a row in each picture set, as the renderer packs them.
const AtlasColumns = 4;

let core = null;
let layout = null;
let limits = null;
const places = [];
let shown = null; // the view on screen

// ---- The core's C interface -------------------------------------------------------------

const read = (pointer) => core.UTF8ToString(pointer);
const json = (pointer) => JSON.parse(read(pointer));

function withString(text, use) {
  const size = core.lengthBytesUTF8(text) + 1;
  const at = core._malloc(size);
  core.stringToUTF8(text, at, size);
  try {
    return use(at);
  } finally {
    core._free(at);
  }
}

const text = (name) => withString(name, (at) => read(core._mirkaz_text(at)));
const saidText = (name) => withString(name, (at) => read(core._mirkaz_said_text(at)));

// A text shown as written, and given to a screen reader without the signs it would spell out.
function showText(element, shown, said) {
  element.querySelector('.shown').textContent = shown;
  element.querySelector('.said').textContent = said;
}

// ---- Painting ------------------------------------------------------------------------------

function paint(view) {
  const [width, height] = layout.card;
  for (let p = 0; p < places.length; ++p) {
    const place = places[p];
    const image = view.images[p];
    const position = `${-(image % AtlasColumns) * width}px ${-Math.floor(image / AtlasColumns) * height}px`;
    if (place.style.backgroundPosition !== position) {
      place.style.backgroundPosition = position;
    }
    if (place.getAttribute('aria-label') !== view.names[p]) {
      place.setAttribute('aria-label', view.names[p]);
    }
    place.tabIndex = p === view.cursor ? 0 : -1;
  }
  const frame = $('frame');
  frame.hidden = !view.frame;
  const [x, y] = layout.corners[view.cursor];
  frame.style.left = `${x - 3}px`;
  frame.style.top = `${y - 3}px`;
  showText($('panel0'), view.panels[0], view.saidPanels[0]);
  showText($('panel1'), view.panels[1], view.saidPanels[1]);
  $('menu-undo').setAttribute('aria-disabled', view.undo ? 'false' : 'true');
  shown = view;
}

// The table fills the room left by the menu and the status bar, scaled as a whole; sharper
// pictures wherever a table pixel covers more than one pixel of the screen.
function fit() {
  const room = $('room').getBoundingClientRect();
  const scale = Math.min(room.width / layout.width, room.height / layout.height);
  const table = $('table');
  table.style.transform = `scale(${scale})`;
  const scaled = $('scaled');
  scaled.style.left = `${Math.max(0, (room.width - layout.width * scale) / 2)}px`;
  scaled.style.width = `${layout.width * scale}px`;
  scaled.style.height = `${layout.height * scale}px`;
  const two = window.devicePixelRatio > 1 || scale > 1;
  const pictures = two ? 'atlas@2x.png' : 'atlas@1x.png';
  document.body.classList.toggle('pictures-2x', two);
  document.body.classList.toggle('pictures-1x', !two);
  keepPictures(pictures);
}

// A click's point in the table's own pixels, as the desktop window would have it.
function tablePoint(event) {
  const box = $('table').getBoundingClientRect();
  const scale = box.width / layout.width;
  return [Math.floor((event.clientX - box.left) / scale), Math.floor((event.clientY - box.top) / scale)];
}

// ---- Boxes and news ------------------------------------------------------------------------

const boxes = [];
let boxOpen = false;
const afterBoxes = [];

function showNextBox() {
  const next = boxes.shift();
  if (!next) {
    boxOpen = false;
    while (afterBoxes.length > 0 && !boxOpen) {
      afterBoxes.shift()();
    }
    return;
  }
  boxOpen = true;
  if (next.view) {
    paint(next.view);
  }
  showText($('box-caption'), next.caption, next.saidCaption);
  showText($('box-text'), next.text, next.saidText);
  const box = $('box');
  box.showModal();
  $('box-ok').focus();
}

function queueBox(box) {
  boxes.push(box);
  if (!boxOpen) {
    showNextBox();
  }
}

// Runs once every box queued so far has been closed.
function whenBoxesClosed(then) {
  if (boxOpen) {
    afterBoxes.push(then);
  } else {
    then();
  }
}

function say(news) {
  if (!news) {
    return;
  }
  const line = document.createElement('span');
  line.textContent = news;
  $('news').replaceChildren(line);
}

function focusCursor() {
  const place = places[shown.cursor];
  if (place && document.activeElement !== place && !$('ended').contains(document.activeElement)) {
    place.focus({ preventScroll: true });
  }
}

// What an action of the core did: its boxes in order, each over the table as it stood then;
// then the table as the action left it, its news, and the keyboard back on the framed place.
function deliver(outcome, focus = true) {
  for (const box of outcome.boxes) {
    queueBox(box);
  }
  whenBoxesClosed(() => {
    paint(outcome.view);
    if (focus) {
      focusCursor();
    }
    say(outcome.news);
  });
}

// ---- The hint ------------------------------------------------------------------------------

// As the desktop's hint thread: the search runs elsewhere, with the same limits; an answer for
// a game that has changed since is dropped, and so is the worker still searching for it.
const hints = {
  generation: 0,
  run: null,
  worker: null,
  nextId: 0,
  module: null,

  workerFor() {
    if (!this.worker) {
      this.worker = new Worker('hint-worker.js', { type: 'module' });
      this.worker.onmessage = (event) => this.finish(event.data.id, event.data.answer);
      this.worker.onerror = () => this.finish(this.run && this.run.id, null);
      this.module.then((module) => this.worker && this.worker.postMessage({ module }));
    }
    return this.worker;
  },

  busy() {
    return this.run !== null && !this.run.answered;
  },

  ask() {
    const kept = json(core._mirkaz_hint_kept());
    if (kept) {
      showHint(kept);
      return;
    }
    if (this.busy() && this.run.generation === this.generation) {
      if (this.run.thinkingOn) {
        const guess = take(this.run.from, null); // still thinking: a guess again, at once
        if (guess) {
          showHint(guess);
        }
      }
      return;
    }
    this.start(limits.nodes, limits.millis, false);
  },

  start(nodes, millis, thinkingOn) {
    const size = core._mirkaz_position_size();
    const at = core._mirkaz_position();
    const from = core.HEAPU8.slice(at, at + size);
    const id = ++this.nextId;
    this.run = { id, generation: this.generation, from, thinkingOn, answered: false };
    try {
      this.workerFor().postMessage({ id, position: from, nodes, millis });
    } catch (error) {
      this.finish(id, null);
    }
  },

  // The game is changing: a search for it as it was is not wanted.
  forget() {
    ++this.generation;
    if (this.busy()) {
      this.run.answered = true;
      this.worker.terminate();
      this.worker = null;
    }
  },

  finish(id, answer) {
    const done = this.run;
    if (!done || done.id !== id || done.answered) {
      return;
    }
    done.answered = true;
    if (done.generation !== this.generation) {
      return;
    }
    if (!answer) {
      if (!done.thinkingOn) {
        deliver(json(core._mirkaz_hint_failed()), false);
      }
      return;
    }
    const guessed = answer[1] === limits.unknown;
    const hint = take(done.from, answer);
    if (!hint || done.thinkingOn) {
      return; // what thinking on found is kept for the next H
    }
    showHint(hint);
    if (guessed) {
      this.start(limits.thinkOnNodes, limits.thinkOnMillis, true);
    }
  },
};

function take(from, answer) {
  const words = answer || new Int32Array(0);
  const fromAt = core._malloc(from.length);
  const wordsAt = core._malloc(Math.max(4, words.length * 4));
  core.HEAPU8.set(from, fromAt);
  core.HEAP32.set(words, wordsAt >> 2);
  const hint = json(core._mirkaz_hint_take(fromAt, wordsAt, words.length));
  core._free(fromAt);
  core._free(wordsAt);
  return hint;
}

function showHint(hint) {
  withString(hint.kind, (kind) => deliver(json(core._mirkaz_hint_show(kind, hint.place))));
}

// ---- Commands ------------------------------------------------------------------------------

// Anything that may change the game: a hint being sought for it is dropped first.
function act(call) {
  if (boxOpen || !core) {
    return;
  }
  hints.forget();
  deliver(json(call()));
}

// A key that moves the frame or asks what lies where: the table repainted, the keyboard on the
// framed place, and what the core says of it (the place again when the frame stayed).
function frame(call) {
  if (boxOpen || !core) {
    return;
  }
  deliver(json(call()));
}

const commands = {
  newGame: () => act(() => core._mirkaz_new_game()),
  undo: () => {
    if (shown.undo) {
      act(() => core._mirkaz_undo());
    }
  },
  rules: () => deliver(json(core._mirkaz_help(0)), false),
  author: () => deliver(json(core._mirkaz_help(1)), false),
  exit: () => exitGame(),
  press: () => act(() => core._mirkaz_press(shown.cursor, 1)),
  enter: () => act(() => core._mirkaz_enter()),
  turn: () => act(() => core._mirkaz_turn()),
  drop: () => act(() => core._mirkaz_escape()),
  left: () => frame(() => core._mirkaz_cursor_move(0)),
  right: () => frame(() => core._mirkaz_cursor_move(1)),
  up: () => frame(() => core._mirkaz_cursor_move(2)),
  down: () => frame(() => core._mirkaz_cursor_move(3)),
  next: () => frame(() => core._mirkaz_cursor_cycle(1)),
  previous: () => frame(() => core._mirkaz_cursor_cycle(-1)),
  shoe: () => frame(() => core._mirkaz_jump(3, 0)),
  store: () => frame(() => core._mirkaz_jump(2, 0)),
  needs: () => frame(() => core._mirkaz_tell(0)),
  reserve: () => frame(() => core._mirkaz_tell(1)),
  pick: () => frame(() => core._mirkaz_tell(2)),
  hint: () => hints.ask(),
  menu: () => openMenuBar(),
};
// Playing by ear: 1 to 8 jump to the reserve places, with Shift to the base piles.
for (let n = 1; n <= 8; n++) {
  commands[`reserve${n}`] = () => frame(() => core._mirkaz_jump(1, n));
  commands[`base${n}`] = () => frame(() => core._mirkaz_jump(0, n));
}

// Keys by name: modifiers first, letters by their place on the keyboard (so that a Russian
// layout works alike), others by what they mean. The menu's shortcuts work anywhere in the
// window; the table's keys while a place has the keyboard.
const shortcuts = {
  F2: 'newGame',
  'Ctrl+KeyZ': 'undo',
  Backspace: 'undo',
  F1: 'rules',
  F10: 'menu',
};
const tableKeys = {
  ArrowLeft: 'left',
  ArrowRight: 'right',
  ArrowUp: 'up',
  ArrowDown: 'down',
  Tab: 'next',
  'Shift+Tab': 'previous',
  Space: 'press',
  Enter: 'enter',
  Escape: 'drop',
  KeyH: 'hint',
  'Shift+KeyH': 'hint',
  KeyT: 'turn',
  KeyB: 'needs',
  KeyR: 'reserve',
  KeyP: 'pick',
  Digit0: 'shoe',
  Digit9: 'store',
  0: 'shoe', // the keypad's digits, with Num Lock on
  9: 'store',
};
for (let n = 1; n <= 8; n++) {
  tableKeys[`Digit${n}`] = `reserve${n}`;
  tableKeys[n] = `reserve${n}`;
  tableKeys[`Shift+Digit${n}`] = `base${n}`;
}

function keyName(event) {
  const key = /^(Key[A-Z]|Digit[0-9])$/.test(event.code) ? event.code : event.key === ' ' ? 'Space' : event.key;
  return (event.ctrlKey ? 'Ctrl+' : '') + (event.altKey ? 'Alt+' : '') + (event.metaKey ? 'Meta+' : '') +
    (event.shiftKey ? 'Shift+' : '') + key;
}

function onKeyDown(event) {
  if (boxOpen || !core || event.isComposing) {
    return;
  }
  const onTable = places.includes(document.activeElement);
  if (onTable && core._mirkaz_drop_hint_words()) {
    paint(json(core._mirkaz_view()));
  }
  const name = keyName(event);
  const command = shortcuts[name] || (onTable ? tableKeys[name] : undefined);
  if (!command) {
    return;
  }
  event.preventDefault();
  commands[command]();
}

// ---- The menu ------------------------------------------------------------------------------

const topItems = () => [$('menu-game'), $('menu-undo'), $('menu-help')];
const popupOf = (item) => item.getAttribute('aria-controls') && $(item.getAttribute('aria-controls'));

function closeMenus() {
  for (const item of topItems()) {
    const popup = popupOf(item);
    if (popup) {
      popup.hidden = true;
      item.setAttribute('aria-expanded', 'false');
    }
  }
}

function openMenu(item, focusFirst) {
  closeMenus();
  const popup = popupOf(item);
  popup.hidden = false;
  item.setAttribute('aria-expanded', 'true');
  if (focusFirst) {
    popup.querySelector('[role=menuitem]').focus();
  }
}

function focusTop(item) {
  for (const other of topItems()) {
    other.tabIndex = other === item ? 0 : -1;
  }
  item.focus();
}

function openMenuBar() {
  focusTop($('menu-game'));
}

// A menu command: the menus close, the table has the keyboard again, then the command runs.
function choose(command) {
  closeMenus();
  focusCursor();
  commands[command]();
}

function setUpMenu() {
  const items = {
    'menu-game': 'MenuGame',
    'menu-new-game': 'MenuNewGame',
    'menu-exit': 'MenuExit',
    'menu-undo': 'MenuUndo',
    'menu-help': 'MenuHelp',
    'menu-rules': 'MenuRules',
    'menu-author': 'MenuAuthor',
  };
  for (const [id, name] of Object.entries(items)) {
    $(id).textContent = text(name);
  }
  const actions = {
    'menu-new-game': 'newGame',
    'menu-exit': 'exit',
    'menu-undo': 'undo',
    'menu-rules': 'rules',
    'menu-author': 'author',
  };
  for (const [id, command] of Object.entries(actions)) {
    $(id).addEventListener('click', () => choose(command));
  }
  for (const item of topItems()) {
    const popup = popupOf(item);
    if (popup) {
      item.addEventListener('click', () => (popup.hidden ? openMenu(item, false) : closeMenus()));
    }
  }
  $('menubar').addEventListener('keydown', (event) => {
    const tops = topItems();
    const top = tops.find((item) => item === event.target || (popupOf(item) && popupOf(item).contains(event.target)));
    if (!top) {
      return;
    }
    const inPopup = top !== event.target;
    const popup = popupOf(top);
    const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
    if (step) {
      const next = tops[(tops.indexOf(top) + step + tops.length) % tops.length];
      const wasOpen = popup && !popup.hidden;
      closeMenus();
      focusTop(next);
      if (wasOpen && popupOf(next)) {
        openMenu(next, true);
      }
    } else if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && popup) {
      const entries = [...popup.querySelectorAll('[role=menuitem]')];
      if (!inPopup) {
        openMenu(top, true);
      } else {
        const at = entries.indexOf(event.target);
        entries[(at + (event.key === 'ArrowDown' ? 1 : -1) + entries.length) % entries.length].focus();
      }
    } else if (event.key === 'Escape') {
      if (inPopup) {
        closeMenus();
        top.focus();
      } else {
        closeMenus();
        focusCursor();
      }
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  });
  document.addEventListener('pointerdown', (event) => {
    if (!$('menubar').contains(event.target)) {
      closeMenus();
    }
  });
}

// ---- Leaving ---------------------------------------------------------------------------------

// A page cannot close a tab it did not open. It closes the window where the browser lets it;
// otherwise the game ends here: the hint stops, the table goes, and only a way back in is left.
function exitGame() {
  hints.forget();
  if (hints.worker) {
    hints.worker.terminate();
    hints.worker = null;
  }
  window.close();
  if (window.closed) {
    return;
  }
  const title = text('Title');
  const titleSaid = saidText('Title');
  const again = text('MenuNewGame');
  core = null;
  $('window').remove();
  $('news').replaceChildren();
  showText($('ended-title'), title, titleSaid);
  $('ended-again').textContent = again;
  $('ended').hidden = false;
  $('ended-again').focus();
}

// ---- Start-up ----------------------------------------------------------------------------------

let keptPictures = null;

function keepPictures(name) {
  if (keptPictures === name || !('serviceWorker' in navigator)) {
    return;
  }
  keptPictures = name;
  navigator.serviceWorker.ready.then((registration) => {
    if (registration.active) {
      registration.active.postMessage({ keep: name });
    }
  });
}

function compileModule() {
  const url = new URL('mirkaz.wasm', import.meta.url);
  if (WebAssembly.compileStreaming) {
    return WebAssembly.compileStreaming(fetch(url)).catch(() =>
      fetch(url).then((answer) => answer.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  }
  return fetch(url).then((answer) => answer.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
}

function buildTable() {
  const table = $('table');
  table.style.width = `${layout.width}px`;
  table.style.height = `${layout.height}px`;
  const [width, height] = layout.card;
  const rows = Math.ceil(layout.pictures / AtlasColumns);
  for (let p = 0; p < layout.corners.length; ++p) {
    const place = document.createElement('button');
    place.type = 'button';
    place.className = 'place';
    place.tabIndex = -1;
    place.style.left = `${layout.corners[p][0]}px`;
    place.style.top = `${layout.corners[p][1]}px`;
    place.style.width = `${width}px`;
    place.style.height = `${height}px`;
    place.style.backgroundSize = `${AtlasColumns * width}px ${rows * height}px`;
    place.addEventListener('focus', () => {
      if (core && shown && shown.cursor !== p) {
        paint(json(core._mirkaz_cursor_set(p))); // a screen reader moved the focus itself
      }
    });
    places.push(place);
    table.insertBefore(place, $('frame'));
  }
  // The whole room around the table is the window's surface, as on the desktop: a click beside
  // the table goes to the game too, and hits nothing. Focus stays where the keyboard left it.
  const room = $('room');
  room.addEventListener('mousedown', (event) => event.preventDefault());
  room.addEventListener('click', (event) => {
    if (event.detail === 0) {
      // Pressed by the keyboard or assistive technology: the place itself, at its centre.
      const p = places.indexOf(event.target);
      if (p >= 0) {
        act(() => core._mirkaz_press(p, 0));
      }
      return;
    }
    const [x, y] = tablePoint(event);
    act(() => core._mirkaz_click(0, x, y));
  });
  room.addEventListener('auxclick', (event) => {
    if (event.button === 1) {
      const [x, y] = tablePoint(event);
      act(() => core._mirkaz_click(2, x, y));
    }
  });
  room.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    const [x, y] = tablePoint(event);
    act(() => core._mirkaz_click(1, x, y));
  });
  // Space and Enter act on key-down; their own click on key-up would act twice.
  table.addEventListener('keyup', (event) => {
    if (event.key === ' ' || event.key === 'Enter') {
      event.preventDefault();
    }
  });
}

async function start() {
  const module = compileModule();
  hints.module = module;
  core = await createMirkaz({
    instantiateWasm(imports, done) {
      module.then((compiled) => WebAssembly.instantiate(compiled, imports)
        .then((instance) => done(instance, compiled)));
      return {};
    },
  });
  layout = json(core._mirkaz_layout());
  limits = json(core._mirkaz_hint_limits());
  setUpMenu();
  $('box-ok').textContent = text('Ok');
  $('box-ok').addEventListener('click', () => $('box').close());
  $('box').addEventListener('close', showNextBox);
  // The box keeps the keyboard, as a modal box does, wherever a click outside it went; Enter
  // anywhere in it is its one button.
  $('box').addEventListener('mousedown', (event) => {
    if (event.target !== $('box-ok')) {
      event.preventDefault();
    }
  });
  $('box').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target !== $('box-ok')) {
      event.preventDefault();
      $('box').close();
    }
  });
  buildTable();
  document.addEventListener('keydown', onKeyDown);
  window.addEventListener('resize', fit);
  core._mirkaz_start();
  fit();
  paint(json(core._mirkaz_view()));
  focusCursor();
  document.documentElement.dataset.ready = 'true';
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

$('ended-again').addEventListener('click', () => location.reload());
start();
