// Part of jot.js (emscripten's --pre-js), so that it reaches the file system the program runs
// on. The page's stored directory is the browser's IndexedDB, mounted where the program's drives
// live and filled from the database before the program starts; the page stores it back when
// the front end says the drives changed.

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.push(function mountStoredDirectory() {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('jot-stored-directory');
  FS.syncfs(true, function (error) {
    if (error) Module.jotPage.storageTrouble(error);
    removeRunDependency('jot-stored-directory');
  });
});

// One store at a time (IndexedDB's transactions would otherwise overlap); a request while one
// runs makes one more once it is done, so the last change is always stored.
(function () {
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
    if (running) again = true;
    else store();
  };
  // Resolves once everything asked for is in the database.
  Module.jotStored = function () {
    return running ? new Promise(function (resolve) { whenStored.push(resolve); })
                   : Promise.resolve();
  };
})();
