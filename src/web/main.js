// The page around the game: it paints what the core says, hands it every click and key, shows
// its boxes one at a time, and speaks its news. Every rule, text and name comes from the core:
// what the page shows before the core has arrived (the menu, the table's layout, the words for a
// game that cannot start) was filled in from the core when the page was built.

const $ = (id) => document.getElementById(id);

// The card pictures lie four to a row in each picture set, as the renderer packs them.
const AtlasColumns = 4;

let core = null;
const layout = JSON.parse($('table').dataset.layout);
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
// pictures wherever a table pixel covers more than one pixel of the screen. Known before the core
// has arrived, so that the pictures are on their way as early as the game's code.
const PictureSets = { 1: 'atlas@1x.webp', 2: 'atlas@2x.webp' };
const pictures = { used: null, coming: null };

function fit() {
  const room = $('room').getBoundingClientRect();
  const scale = Math.min(room.width / layout.width, room.height / layout.height);
  const table = $('table');
  table.style.width = `${layout.width}px`;
  table.style.height = `${layout.height}px`;
  table.style.transform = `scale(${scale})`;
  const scaled = $('scaled');
  scaled.style.left = `${Math.max(0, (room.width - layout.width * scale) / 2)}px`;
  scaled.style.width = `${layout.width * scale}px`;
  scaled.style.height = `${layout.height * scale}px`;
  usePictures(window.devicePixelRatio * scale > 1 ? 2 : 1);
}

// The first set shows as it comes; a later one replaces it only once it is there, and a set
// that cannot be had (gone from the server with an older version) leaves the one in use.
function usePictures(set) {
  if (pictures.coming === set || (pictures.used === set && pictures.coming === null)) {
    return;
  }
  pictures.coming = set;
  const picture = new Image();
  picture.src = PictureSets[set];
  const use = () => {
    if (pictures.coming !== set) {
      return;
    }
    pictures.used = set;
    pictures.coming = null;
    document.body.classList.toggle('pictures-2x', set === 2);
    document.body.classList.toggle('pictures-1x', set === 1);
    versions.keep(PictureSets[set]);
  };
  if (pictures.used === null) {
    use();
  } else {
    picture.decode().then(use, () => {
      if (pictures.coming === set) {
        pictures.coming = null;
      }
    });
  }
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
  const place = shown && places[shown.cursor];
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
    if (outcome.dealt && outcome.boxes.length > 0) {
      // The deal after a win, once its box is closed: the moment a newer version may take over.
      versions.move(shown && { cursor: shown.cursor, frame: shown.frame }, () => show(outcome, focus));
    } else {
      show(outcome, focus);
    }
  });
}

function show(outcome, focus) {
  paint(outcome.view);
  if (focus) {
    focusCursor();
  }
  say(outcome.news);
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
  if (boxOpen || !core || versions.moving) {
    return;
  }
  versions.acted = true;
  hints.forget();
  deliver(json(call()));
}

// A key that moves the frame or asks what lies where: the table repainted, the keyboard on the
// framed place, and what the core says of it (the place again when the frame stayed).
function frame(call) {
  if (boxOpen || !core || versions.moving) {
    return;
  }
  versions.acted = true;
  deliver(json(call()));
}

const commands = {
  // A new deal is where a newer version of the page may take over; else it deals here, and asks
  // for a newer version for the next one.
  newGame: () => {
    if (boxOpen || versions.moving) {
      return;
    }
    versions.acted = true;
    versions.move({ cursor: shown.cursor, frame: shown.frame }, () => {
      act(() => core._mirkaz_new_game());
      versions.check();
    });
  },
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

// A key by its name, or its place where the browser cannot name it (WebKitGTK gives Shift+Tab as
// "Unidentified", the Tab key's place).
function keyName(event) {
  const key = /^(Key[A-Z]|Digit[0-9])$/.test(event.code) ? event.code
    : event.key === ' ' ? 'Space' : event.key === 'Unidentified' ? event.code : event.key;
  return (event.ctrlKey ? 'Ctrl+' : '') + (event.altKey ? 'Alt+' : '') + (event.metaKey ? 'Meta+' : '') +
    (event.shiftKey ? 'Shift+' : '') + key;
}

function onKeyDown(event) {
  if (boxOpen || !core || event.isComposing || versions.moving) {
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
  versions.acted = true;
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

// A menu command: the menus close, the table has the keyboard again, then the command runs. The
// menu is there before the core: until it has come, a command only closes it.
function choose(command) {
  closeMenus();
  if (!core || versions.moving) {
    return;
  }
  versions.acted = true;
  focusCursor();
  commands[command]();
}

function setUpMenu() {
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
  core = null;
  $('window').remove();
  $('ended').hidden = false;
  $('ended-again').focus();
}

// ---- Versions -------------------------------------------------------------------------------

// The service worker keeps this version's files for playing offline. A newer version of the
// folder waits in a service worker of its own until the page moves to it, which it does only
// where no game is lost: before the player's first action, or as the player deals anew; the
// page then reloads whole, so that it never runs files of two versions.
const versions = {
  registration: null,
  servedBy: null, // the service worker of this page's version, once there is one
  acted: false, // the player has done something since the page started
  moving: false,
  kept: null,

  // From the page's first moment: the service worker asks which pages still run which version
  // before it drops one's files (a page that cannot say keeps them), and a page moving to a
  // newer version reloads as soon as that version is in charge.
  listen() {
    if (!('serviceWorker' in navigator)) {
      return;
    }
    const workers = navigator.serviceWorker;
    this.servedBy = workers.controller;
    workers.onmessage = (event) => {
      if (event.data && event.data.which && event.ports[0]) {
        event.ports[0].postMessage(import.meta.url);
      }
    };
    workers.addEventListener('controllerchange', () => {
      if (this.moving) {
        location.reload();
      } else if (!this.servedBy) {
        this.servedBy = workers.controller; // a first visit's own service worker, now in charge
      }
    });
  },

  // Another page has handed the folder on to a newer version, which is in charge now.
  get newer() {
    const now = this.servedBy && navigator.serviceWorker.controller;
    return Boolean(now) && now !== this.servedBy;
  },

  async start() {
    if (!('serviceWorker' in navigator)) {
      return;
    }
    const workers = navigator.serviceWorker;
    try {
      this.registration = await workers.register('sw.js');
    } catch {
      return; // no service worker: the game plays on, online only
    }
    // A newer version ready before the player has done anything: the page moves to it at once.
    const watch = (coming) => coming?.addEventListener('statechange', () => {
      if (coming.state === 'installed' && !this.acted) {
        this.move();
      }
    });
    this.registration.addEventListener('updatefound', () => watch(this.registration.installing));
    watch(this.registration.installing);
    if (!this.acted) {
      this.move();
    }
    workers.ready.then((registration) => registration.active?.postMessage({ hello: true }));
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') {
        this.check();
      }
    });
  },

  // Asks the server for a newer version, which then installs behind the game.
  check() {
    this.registration?.update().catch(() => {});
  },

  // Moves to a newer version that is ready, if there is one: the page reloads, and carry (the
  // keyboard's frame of a player dealing anew) goes with it. Without one, or when the newer
  // version fails to take over, otherwise runs here.
  move(carry = null, otherwise = () => {}) {
    // A first version waits for nothing: only one that would replace another is waiting here.
    const waiting = this.registration?.active && this.registration.waiting;
    if (this.moving) {
      return;
    }
    if (!waiting && !this.newer) {
      otherwise();
      return;
    }
    this.moving = true;
    history.replaceState(carry ? { mirkazDeal: carry } : null, '');
    if (!waiting) {
      location.reload(); // the newer version is in charge already
      return;
    }
    waiting.addEventListener('statechange', () => {
      if (waiting.state === 'redundant' && this.moving) {
        this.moving = false;
        history.replaceState(null, '');
        otherwise();
      }
    });
    waiting.postMessage({ activate: true });
  },

  // The picture set the screen uses, kept for playing offline.
  keep(name) {
    if (this.kept === name || !('serviceWorker' in navigator)) {
      return;
    }
    this.kept = name;
    navigator.serviceWorker.ready.then((registration) => registration.active?.postMessage({ keep: name }));
  },
};

// ---- Start-up ----------------------------------------------------------------------------------

// The game's code: its loader and the WebAssembly, fetched side by side. Again: the player asked
// to try once more, past whatever a cache kept of a failed download.
let loaderTries = 0;
async function loadCore(again) {
  if (typeof WebAssembly !== 'object') {
    throw new Error('no WebAssembly');
  }
  const url = new URL('mirkaz.wasm', import.meta.url);
  const fetched = () => fetch(url, again ? { cache: 'reload' } : {}).then((answer) => {
    if (!answer.ok) {
      throw new Error(`mirkaz.wasm: ${answer.status}`);
    }
    return answer;
  });
  // A server that sends the wasm under another type still works, a little slower to start.
  const compiled = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetched()) : Promise.reject())
    .catch(() => fetched().then((answer) => answer.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  // A module that failed to load stays failed under its address for the page's life in Firefox and
  // WebKit: trying again asks for the loader under an address of its own, which the server and the
  // service worker take for the same file.
  const loaderAt = new URL('mirkaz.js', import.meta.url);
  if (again) {
    loaderAt.search = `again=${++loaderTries}`;
  }
  const [module, loader] = await Promise.all([compiled, import(loaderAt.href)]);
  hints.module = Promise.resolve(module);
  return new Promise((resolve, reject) => {
    loader.default({
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((instance) => done(instance, module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

// The game's code could not be had or run: the page says so, in the words it was built with.
function showFailure() {
  document.documentElement.dataset.failed = 'true';
  const failed = $('failed');
  $('failed-text').textContent =
    typeof WebAssembly === 'object' ? failed.dataset.notLoaded : failed.dataset.noWebassembly;
  failed.hidden = false;
  $('failed-again').focus();
}

function buildTable() {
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
    $('table').insertBefore(place, $('frame'));
  }
}

// The window's own input: menus, boxes, clicks, keys. Set up at once; what needs the core waits
// for it.
function setUpInput() {
  setUpMenu();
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
  // The whole room around the table is the window's surface, as on the desktop: a click beside
  // the table goes to the game too, and hits nothing. Focus stays where the keyboard left it. The
  // box and the words of a game that could not start are in the room but not on the surface.
  const room = $('room');
  const onSurface = (event) => !event.target.closest('#box, #failed');
  room.addEventListener('mousedown', (event) => {
    if (onSurface(event)) {
      event.preventDefault();
    }
  });
  room.addEventListener('click', (event) => {
    if (!onSurface(event)) {
      return;
    }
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
    if (event.button === 1 && onSurface(event)) {
      const [x, y] = tablePoint(event);
      act(() => core._mirkaz_click(2, x, y));
    }
  });
  room.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    if (!onSurface(event)) {
      return;
    }
    const [x, y] = tablePoint(event);
    act(() => core._mirkaz_click(1, x, y));
  });
  // Space and Enter act on key-down; their own click on key-up would act twice.
  $('table').addEventListener('keyup', (event) => {
    if (event.key === ' ' || event.key === 'Enter') {
      event.preventDefault();
    }
  });
  document.addEventListener('keydown', onKeyDown);
  window.addEventListener('resize', fit);
  $('ended-again').addEventListener('click', () => location.reload());
  $('failed-again').addEventListener('click', () => {
    if (typeof WebAssembly === 'object') {
      start(true);
    } else {
      location.reload();
    }
  });
}

async function start(again = false) {
  let loaded;
  try {
    loaded = await loadCore(again);
  } catch {
    showFailure();
    return;
  }
  delete document.documentElement.dataset.failed;
  $('failed').hidden = true;
  core = loaded;
  limits = json(core._mirkaz_hint_limits());
  buildTable();
  core._mirkaz_start();
  paint(json(core._mirkaz_view()));
  // A page that took over from an older version as the player dealt anew: that deal, here.
  const moved = history.state && history.state.mirkazDeal;
  if (moved) {
    history.replaceState(null, '');
    versions.acted = true;
    deliver(json(core._mirkaz_take_over(moved.cursor, moved.frame ? 1 : 0)));
  } else {
    focusCursor();
  }
  document.documentElement.dataset.ready = 'true';
  afterPictures(() => versions.start());
}

// Runs then once the table's pictures are on the screen. The service worker and what it fetches
// are not needed for the first paint, and on a slow first visit they would only delay it.
function afterPictures(then) {
  const shown = new Image();
  shown.src = PictureSets[pictures.used];
  shown.decode().catch(() => {}).then(() => {
    if (document.hidden) {
      then(); // nothing is painted for a page in the background
    } else {
      requestAnimationFrame(() => setTimeout(then, 0));
    }
  });
}

versions.listen();
fit();
setUpInput();
start();
