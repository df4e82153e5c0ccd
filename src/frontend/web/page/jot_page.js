// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the editor: the canvas that shows the palmtop's screen, its keys, the texts
// the user opens and gets back, and the notice when the editor ends. This file is loaded before
// jot.js, which takes the Module defined here. The program calls in through Module.jotPage. The
// page calls the program's exported functions (web_main.cpp) while the program waits for a key.
//
// The keyboard's focus is in a textarea that lies over the canvas at the editor's cursor, as
// terminals in the browser do: a canvas gets no input events, and a textarea gets them all. A
// key-down that types a key for the editor is kept from the browser, so it never also comes as
// input. What does come as input (an input method's commit, a paste, text from anywhere else)
// is text from outside. While an input method composes, the textarea shows the composition at
// the cursor, and the input method puts its candidates beside it.
'use strict';

// The picture's size in video pixels, which the cursor's place is given in.
const kVideoWidth = 640;
const kVideoHeight = 200;
const kRowHeight = 16;
// jot_key_down's answers and flags (web_main.cpp).
const kKept = 1;
const kPasted = 2;
const kPasteDeclined = 32;

class JotPage {
  constructor() {
    this.firstScreenMs = null;
    this.canvas = document.getElementById('screen');
    this.area = document.getElementById('screen-area');
    this.input = document.getElementById('input');
    this.composing = false;
    // The text a composition just committed, which some browsers insert once more after its end.
    this.committed = null;
    // A Ctrl+V whose paste is awaited: the key itself when the paste brings no text.
    this.pasteKey = null;
    this.pasteSettled = Promise.resolve();
    this.settlePaste = null;
    // The browser's write of the last copy, which may still be under way.
    this.copied = Promise.resolve();
    // A test hook: the key waits' stores wait for the page to be hidden, as when a tab is
    // closed before a store could finish.
    this.holdKeyWaitStores = false;
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.ready = false;
    this.waiting = false;
    this.wakeUp = null;
    this.idleWaiters = [];
    this.saves = [];
    this.settings = this.loadSettings();
    this.bindControls();
  }

  loadSettings() {
    const settings = { cga: false, tall: true };
    try {
      const stored = JSON.parse(localStorage.getItem('jot.picture') || '{}');
      if (typeof stored.cga === 'boolean') settings.cga = stored.cga;
      if (typeof stored.tall === 'boolean') settings.tall = stored.tall;
    } catch (e) {
      // Settings are a convenience: without storage the page starts as it always does.
    }
    return settings;
  }

  bindControls() {
    this.bindInput();
    window.addEventListener('resize', () => this.layout());
    // Whatever was written is stored before the page goes away: a closed tab, a reload, another
    // page, or a tab put in the background that the browser may end unasked.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') this.storeNow();
    });
    window.addEventListener('pagehide', () => this.storeNow());
    // Leaving the page loses what the editor has not saved; the browser asks first.
    window.addEventListener('beforeunload', (event) => {
      if (this.ready && Module._jot_text_modified()) {
        event.preventDefault();
        event.returnValue = '';
      }
    });

    const palette = document.getElementById('palette');
    const tall = document.getElementById('tall');
    palette.value = this.settings.cga ? 'cga' : 'lcd';
    tall.checked = this.settings.tall;
    const changed = () => {
      this.settings = { cga: palette.value === 'cga', tall: tall.checked };
      try {
        localStorage.setItem('jot.picture', JSON.stringify(this.settings));
      } catch (e) {
        // As above.
      }
      this.applySettings();
      this.focus();
    };
    palette.addEventListener('change', changed);
    tall.addEventListener('change', changed);

    const picker = document.getElementById('open-file');
    document.getElementById('open').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      if (picker.files.length > 0) this.openFile(picker.files[0]);
      picker.value = '';
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      if (event.dataTransfer.files.length > 0) this.openFile(event.dataTransfer.files[0]);
    });
    document.getElementById('cancel-open').addEventListener('click', () => {
      if (this.ready) Module._jot_cancel_open();
      document.getElementById('pending').hidden = true;
      this.focus();
    });
    document.getElementById('start-again').addEventListener('click', () => {
      Module._jot_start_again();
      this.wake();
    });
  }

  // Text from outside the keys goes in as it is, in either mode, never as romaji. It is a paste,
  // what an input method composed, or any other text put into the textarea. Paste and
  // composition events are taken wherever on the screen they come.
  bindInput() {
    const input = this.input;
    input.addEventListener('keydown', (event) => this.keyDown(event));
    input.addEventListener('beforeinput', (event) => this.beforeInput(event));
    input.addEventListener('input', (event) => this.afterInput(event));
    input.addEventListener('compositionstart', () => this.compositionStart());
    this.area.addEventListener('compositionend', (event) => this.compositionEnd(event));
    this.area.addEventListener('paste', (event) => this.paste(event));
    // A click on the screen gives the textarea the keys. A right click puts the textarea under
    // the pointer, so that the menu that opens is the textarea's, with its Paste.
    this.canvas.addEventListener('mousedown', (event) => {
      if (event.button === 2) {
        this.placeInputAt(event.clientX, event.clientY);
      } else {
        event.preventDefault();
      }
      this.focus();
    });
  }

  focus() {
    this.input.focus({ preventScroll: true });
  }

  // Outside a composition the textarea stays empty: text it would take goes to the editor.
  beforeInput(event) {
    if (this.composing || event.isComposing) return;
    if (event.inputType === 'insertFromComposition') {
      // The text of the composition that just ended, inserted again by the browser.
      event.preventDefault();
      return;
    }
    event.preventDefault();
    let text = event.data;
    if (text == null && event.dataTransfer) text = event.dataTransfer.getData('text/plain');
    if (text) this.textInput(text);
  }

  // Where beforeinput could not be refused, what reached the textarea is taken from it.
  afterInput(event) {
    if (this.composing || event.isComposing) {
      this.sizeComposition();
      return;
    }
    const text = this.input.value;
    this.input.value = '';
    if (text !== '' && text !== this.committed) this.textInput(text);
    this.committed = null;
  }

  compositionStart() {
    this.composing = true;
    this.committed = null;
    this.placeInput();
    this.input.classList.add('composing');
  }

  compositionEnd(event) {
    this.composing = false;
    this.input.classList.remove('composing');
    this.input.value = '';
    this.input.style.width = '';
    this.committed = event.data || null;
    this.textInput(event.data || '');
  }

  // The composition shown whole, from the cursor on.
  sizeComposition() {
    this.input.style.width = (this.input.value.length + 1) + 'em';
  }

  // A region the editor copied or cut, for other programs (and the page's own Ctrl+V, which
  // pastes the browser's clipboard). Where the browser refuses, the copy stays the editor's.
  copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText)
      this.copied = navigator.clipboard.writeText(text).catch(() => {});
  }

  paste(event) {
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    const key = this.takePasteKey();
    if (text === '' && key) this.sendKey(key);
    else this.textInput(text);
    this.placeInput();
  }

  // The browser pastes after the key-down it belongs to, in the same task. A Ctrl+V that brought
  // no paste at all is the editor's own key.
  awaitPaste(key) {
    this.pasteKey = key;
    this.pasteSettled = new Promise((resolve) => {
      this.settlePaste = resolve;
    });
    setTimeout(() => {
      const unanswered = this.takePasteKey();
      if (unanswered) this.sendKey(unanswered);
    }, 0);
  }

  takePasteKey() {
    const key = this.pasteKey;
    this.pasteKey = null;
    if (key) this.settlePaste();
    return key;
  }

  // The textarea at the cursor, one row high, in the canvas's scale.
  placeInput() {
    if (!this.ready) return;
    const place = Module._jot_cursor_place() >> 2;
    const x = Module.HEAP32[place];
    const y = Module.HEAP32[place + 1];
    if (x < 0) return;
    const scaleX = this.canvas.clientWidth / kVideoWidth;
    const scaleY = this.canvas.clientHeight / kVideoHeight;
    this.moveInput(this.canvas.offsetLeft + x * scaleX, this.canvas.offsetTop + y * scaleY,
                   kRowHeight * scaleY);
    if (!this.composing) this.input.style.width = '';
  }

  placeInputAt(clientX, clientY) {
    const area = this.area.getBoundingClientRect();
    const size = 16;
    this.moveInput(clientX - area.left - size / 2, clientY - area.top - size / 2, size);
    this.input.style.width = size + 'px';
  }

  moveInput(left, top, height) {
    const style = this.input.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.height = height + 'px';
    style.fontSize = Math.round(height * 0.8) + 'px';
  }

  // The key waits store what the program wrote; hiding or closing the page stores it too.
  storeAtKeyWait() {
    if (!this.holdKeyWaitStores) Module.jotStore();
  }

  storeNow() {
    if (this.ready) Module.jotStore();
  }

  // The program's side.

  runtimeReady() {
    this.ready = true;
    this.applySettings();
  }

  applySettings() {
    if (!this.ready) return;
    Module._jot_set_picture(this.settings.cga ? 1 : 0, this.settings.tall ? 1 : 0);
    this.layout();
  }

  show(pixels, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.layout();
    }
    const data = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    this.context.putImageData(new ImageData(data, width, height), 0, 0);
    if (this.firstScreenMs === null) {
      this.firstScreenMs = performance.now();
      document.getElementById('status').textContent =
        'First screen after ' + Math.round(this.firstScreenMs) + ' ms.';
      this.layout();
      this.focus();
    }
  }

  // The program waits here for the page's next event; nothing runs meanwhile.
  nextEvent() {
    this.waiting = true;
    // Once the program has unwound to the event loop.
    queueMicrotask(() => this.placeInput());
    this.idleWaiters.splice(0).forEach((resolve) => resolve());
    return new Promise((resolve) => {
      this.wakeUp = resolve;
    });
  }

  wake() {
    const wakeUp = this.wakeUp;
    if (!wakeUp) return;
    this.wakeUp = null;
    this.waiting = false;
    wakeUp();
  }

  download(name, bytes) {
    this.saves.push({ name: name, size: bytes.length });
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    document.getElementById('status').textContent =
      'Saved: ' + name + ' (' + bytes.length + ' bytes) goes to your downloads.';
  }

  // The text's own name, with the alias the editor sees it by when that differs.
  started(alias, name) {
    document.getElementById('file-name').textContent =
      alias === name ? name : name + ' (' + alias + ')';
    document.getElementById('ended').hidden = true;
    document.getElementById('pending').hidden = true;
    this.focus();
  }

  ended(status, why) {
    const message = document.getElementById('ended-message');
    message.textContent = why ? 'jot could not start: ' + why
                              : 'jot has ended (exit status ' + status + ').';
    document.getElementById('ended').hidden = false;
    document.getElementById('start-again').focus();
  }

  // A text the user opened that the editor cannot take: why, until the next one is opened.
  refused(why) {
    const refusal = document.getElementById('refused');
    refusal.textContent = why;
    refusal.hidden = false;
  }

  // The indicators the program lights, with the front end's note: beside the canvas.
  status(text) {
    document.getElementById('indicators').textContent = text;
  }

  storageTrouble(error) {
    document.getElementById('status').textContent =
      'The browser did not keep the files (' + error + '): learning and the text last only ' +
      'until the page is closed.';
  }

  // The page's side.

  keyDown(event) {
    if (!this.ready) return;
    this.committed = null;
    const composing = this.composing || event.isComposing || event.keyCode === 229;
    const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                  (event.metaKey ? 8 : 0) | (composing ? 16 : 0);
    const key = { key: event.key, code: event.code, flags: flags };
    const outcome = this.sendKey(key);
    if (outcome === kKept) event.preventDefault();
    else if (outcome === kPasted) this.awaitPaste({ ...key, flags: flags | kPasteDeclined });
  }

  sendKey(key) {
    const name = this.cString(key.key);
    const code = this.cString(key.code);
    const outcome = Module._jot_key_down(name, code, key.flags);
    Module._free(name);
    Module._free(code);
    this.wake();
    return outcome;
  }

  textInput(text) {
    if (!this.ready || text === '') return;
    const pointer = this.cString(text);
    Module._jot_text_input(pointer);
    Module._free(pointer);
    this.wake();
  }

  cString(text) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    return pointer;
  }

  async openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!this.ready) return;
    const name = this.cString(file.name);
    const pointer = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, pointer);
    document.getElementById('refused').hidden = true;
    const taken = Module._jot_open_text(name, pointer, bytes.length);
    Module._free(pointer);
    Module._free(name);
    if (taken) {
      document.getElementById('pending-name').textContent = file.name;
      document.getElementById('pending').hidden = false;
      this.wake();
    }
    this.focus();
  }

  // The canvas at the largest whole scale that fits beside the help, in device pixels, as the
  // window front end fits its picture.
  layout() {
    if (!this.ready) return;
    const area = document.getElementById('screen-area');
    const ratio = window.devicePixelRatio || 1;
    const top = area.getBoundingClientRect().top;
    const width = Math.floor(area.clientWidth * ratio);
    const height = Math.floor(Math.max(0, window.innerHeight - top - 64) * ratio);
    const rect = Module._jot_fit_picture(width, height, this.settings.tall ? 1 : 0) >> 2;
    const fitWidth = Module.HEAP32[rect + 2];
    const fitHeight = Module.HEAP32[rect + 3];
    if (fitWidth <= 0) return;
    this.canvas.style.width = fitWidth / ratio + 'px';
    this.canvas.style.height = fitHeight / ratio + 'px';
    this.placeInput();
  }

  // For scripts driving the page: resolves once a Ctrl+V's paste came or did not, the editor
  // waits for a key (everything typed is done), the browser has taken what it copied (or
  // refused it) and what it wrote is stored.
  idle() {
    return this.pasteSettled.then(() => {
      const waiting = this.waiting ? Promise.resolve()
                                   : new Promise((resolve) => this.idleWaiters.push(resolve));
      return waiting.then(() => this.copied).then(() => Module.jotStored());
    });
  }
}

var Module = {
  jotPage: new JotPage(),
  onRuntimeInitialized: function () {
    Module.jotPage.runtimeReady();
  },
  print: function (text) {
    console.log(text);
  },
  printErr: function (text) {
    console.warn(text);
  },
};
window.jot = Module.jotPage;
