// SPDX-License-Identifier: GPL-3.0-or-later
// Part of jot.js (emscripten's --pre-js), so that it reaches the file system the program runs
// on. The page's stored directory is the browser's IndexedDB, mounted where the program's drives
// live and filled from the database before the program starts; the page stores it back at every
// key wait, at every commit (fsync) and when the page is hidden or closed.
//
// What is stored is what was written: every write, truncation, creation, rename and removal
// below the stored directory marks its path, and a store puts each marked file in the database
// whatever its time says. The file system's times cannot tell: a dictionary line learned in
// place keeps the file's size, and two changes may fall in the same millisecond.

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];

(function () {
  const root = '/persist';
  let written = new Set();

  function mark(path) {
    if (typeof path !== 'string') return;
    const absolute = PATH_FS.resolve(path);
    if (absolute === root || absolute.startsWith(root + '/')) written.add(absolute);
  }
  function markNode(node) {
    if (node && typeof node === 'object') mark(FS.getPath(node));
  }
  function markingAfter(name, marks) {
    const original = FS[name];
    FS[name] = function () {
      const result = original.apply(this, arguments);
      marks(arguments, result);
      return result;
    };
  }
  // Whatever the program and the page do to a file comes through these.
  function trackWrites() {
    markingAfter('write', (args) => mark(args[0].path));
    // Opening with O_TRUNC truncates; a file made is new to the database anyway.
    markingAfter('truncate', (args) => {
      if (typeof args[0] === 'string') mark(args[0]);
      else markNode(args[0]);
    });
    markingAfter('rename', (args) => {
      mark(args[0]);
      mark(args[1]);
    });
    for (const name of ['unlink', 'rmdir', 'mkdir', 'symlink']) {
      markingAfter(name, (args) => mark(name === 'symlink' ? args[1] : args[0]));
    }
  }

  // IDBFS keeps a file whose time differs from the database's; a file written since the last
  // store is kept whatever its time is. Made and removed files the comparison of the two sets
  // finds by itself. The files' list, the marks taken and the files' contents are read at one
  // moment, after the database answered (the program may write meanwhile); a store that fails
  // leaves its files marked for the next.
  function storeWritten(mount, callback) {
    IDBFS.getRemoteSet(mount, (error, remote) => {
      if (error) return callback(error);
      IDBFS.getLocalSet(mount, (error, local) => {
        if (error) return callback(error);
        const taken = written;
        written = new Set();
        taken.forEach((path) => {
          if (local.entries[path]) delete remote.entries[path];
        });
        IDBFS.reconcile(local, remote, (error) => {
          if (error) taken.forEach((path) => written.add(path));
          callback(error);
        });
      });
    });
  }
  // The commit's store (fsync) comes here too, as emscripten calls the mount's own syncfs.
  function storeWhatWasWritten() {
    const populate = IDBFS.syncfs;
    IDBFS.syncfs = function (mount, toMemory, callback) {
      if (toMemory) return populate(mount, toMemory, callback);
      storeWritten(mount, callback);
    };
  }

  Module.preRun.push(function mountStoredDirectory() {
    storeWhatWasWritten();
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    addRunDependency('jot-stored-directory');
    FS.syncfs(true, function (error) {
      if (error) Module.jotPage.storageTrouble(error);
      // What the database brought is stored already.
      written = new Set();
      removeRunDependency('jot-stored-directory');
    });
    trackWrites();
  });

  // One store at a time from the page; a request while one runs makes one more once it is done,
  // so the last change is always stored. Nothing written, nothing to store.
  let running = false;
  let again = false;
  const whenStored = [];
  function store() {
    running = true;
    FS.syncfs(false, function (error) {
      if (error) Module.jotPage.storageTrouble(error);
      if (again) {
        again = false;
        store();
        return;
      }
      running = false;
      whenStored.splice(0).forEach(function (resolve) { resolve(); });
    });
  }
  Module.jotStore = function () {
    if (running) again = written.size > 0 || again;
    else if (written.size > 0) store();
  };
  // Whether something written waits to be stored.
  Module.jotUnstored = function () {
    return written.size > 0 || running;
  };
  // Resolves once everything asked for is in the database.
  Module.jotStored = function () {
    return running ? new Promise(function (resolve) { whenStored.push(resolve); })
                   : Promise.resolve();
  };
})();
