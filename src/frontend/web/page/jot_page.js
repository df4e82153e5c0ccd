// The page around the editor: the canvas that shows the palmtop's screen, its keys, the texts
// the user opens and gets back, and the notice when the editor ends. Loaded before jot.js,
// which takes the Module defined here. The program calls in through Module.jotPage; the page
// calls the program's exported functions (web_main.cpp) while the program waits for a key.
'use strict';

class JotPage {
  constructor() {
    this.firstScreenMs = null;
    this.canvas = document.getElementById('screen');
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
    this.canvas.addEventListener('keydown', (event) => this.keyDown(event));
    // Text from outside the keys: a paste, and what an input method composed. It goes in as
    // it is, in either mode, never as romaji.
    this.canvas.addEventListener('paste', (event) => {
      event.preventDefault();
      this.textInput(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    });
    this.canvas.addEventListener('compositionend', (event) => this.textInput(event.data || ''));
    this.canvas.addEventListener('mousedown', () => this.canvas.focus());
    window.addEventListener('resize', () => this.layout());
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
      this.canvas.focus();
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
      this.canvas.focus();
    });
    document.getElementById('start-again').addEventListener('click', () => {
      Module._jot_start_again();
      this.wake();
    });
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
      this.canvas.focus();
    }
  }

  // The program waits here for the page's next event; nothing runs meanwhile.
  nextEvent() {
    this.waiting = true;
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
    this.canvas.focus();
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
    const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                  (event.metaKey ? 8 : 0) | (event.isComposing || event.keyCode === 229 ? 16 : 0);
    const key = this.cString(event.key);
    const code = this.cString(event.code);
    const keep = Module._jot_key_down(key, code, flags);
    Module._free(key);
    Module._free(code);
    if (keep) event.preventDefault();
    this.wake();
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
    this.canvas.focus();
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
  }

  // For scripts driving the page: resolves once the editor waits for a key (everything typed
  // is done) and the drives are stored.
  idle() {
    const waiting = this.waiting ? Promise.resolve()
                                 : new Promise((resolve) => this.idleWaiters.push(resolve));
    return waiting.then(() => Module.jotStored());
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
