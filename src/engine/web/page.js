// The page's side of the browser build, run before the program starts (emscripten --pre-js):
//  - the data folder lives in IndexedDB: it is read in before main() and written back shortly
//    after every file the program closes or renames there, so a save reaches storage within a
//    second, not only when the page hides (a closed tab may never finish a write);
//  - one tab per profile: a second tab of the same site finds the profile's lock held and shows
//    the page's "open elsewhere" text instead of starting, as the desktop's folder lock refuses a
//    second program;
//  - ?seed=N becomes --seed N;
//  - ?server=PORT or ?server=HOST:PORT plays tournaments on that server's WebSocket port, the
//    page's own host when none is named, over wss when the page came over https;
//  - sound starts at the first touch or key (the browsers' autoplay rule);
//  - every input, resize and visibility event wakes the game's loop when it sleeps.
// The page sets Module.canvas, Module.profileLock (the lock's name) and Module.showOpenElsewhere().
Module.dataRoot = '/data';
Module.arguments = Module.arguments || [];
(function () {
  // Only a whole number 0..2^32-1 reaches the command line: anything else in the address would
  // stop the game with a usage error, so it is ignored (and said so) instead.
  const seed = new URLSearchParams(window.location.search).get('seed');
  if (seed === null) return;
  if (/^[0-9]{1,10}$/.test(seed) && Number(seed) <= 4294967295) Module.arguments.push('--seed', seed);
  else console.warn('?seed=' + seed.slice(0, 40) + ' is not a whole number 0..4294967295; the random source is not seeded');
})();
(function () {
  // Only a host name or address and a port pass: the value ends up on the command line.
  const server = new URLSearchParams(window.location.search).get('server');
  if (server === null) return;
  const match = /^(?:([A-Za-z0-9.-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\]):)?([0-9]{1,5})$/.exec(server);
  if (!match || Number(match[2]) < 1 || Number(match[2]) > 65535) {
    console.warn('?server=' + server.slice(0, 60) + ' is not PORT or HOST:PORT; no tournament server is used');
    return;
  }
  const host = match[1] || (window.location.hostname.includes(':') ? '[' + window.location.hostname + ']'
                                                                    : window.location.hostname);
  Module.arguments.push('--config', 'TOURNAMENT_SERVER=' + host + ':' + match[2]);
  if (window.location.protocol === 'https:') Module.arguments.push('--config', 'TOURNAMENT_TLS=1');
})();

// Browsers keep a page's audio suspended until the player touches or presses something: SDL's
// audio context is resumed at every such gesture until it runs.
for (const kind of ['pointerdown', 'touchend', 'keydown']) {
  window.addEventListener(kind, function () {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }, true);
}

// The game's loop sleeps while nothing happens; whatever the player or the page does wakes it.
(function () {
  const wake = function () {
    if (Module.calledRun && Module._engine_page_wake) Module._engine_page_wake();
  };
  for (const kind of ['keydown', 'keyup', 'pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'touchstart',
                      'touchmove', 'touchend', 'touchcancel', 'wheel', 'resize', 'focus', 'blur',
                      'gamepadconnected', 'gamepaddisconnected']) {
    window.addEventListener(kind, wake, {capture: true, passive: true});
  }
  for (const kind of ['visibilitychange', 'fullscreenchange']) document.addEventListener(kind, wake, true);
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const root = Module.dataRoot;
  ENV.XDG_DATA_HOME = root;
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);

  let syncing = false;
  let again = false;
  let timer = null;
  const sync = function () {
    timer = null;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('storage: the data folder could not be written to IndexedDB: ' + error);
      // The game tells the player; a failed write is tried again a little later, saves or not.
      if (Module.calledRun && Module._engine_page_storage_written) Module._engine_page_storage_written(error ? 0 : 1);
      if (error && timer === null && !again) timer = setTimeout(sync, 3000);
      if (again) {
        again = false;
        sync();
      }
    });
  };
  // Soon, but after the burst of writes one save makes (a temporary file, then its rename).
  Module.flushStorage = function () {
    if (timer === null) timer = setTimeout(sync, 100);
  };
  const inData = (path) => typeof path === 'string' && path.startsWith(root + '/');
  const close = FS.close;
  FS.close = function (stream) {
    const wrote = stream && (stream.flags & 3) !== 0 && inData(stream.path);
    const result = close.apply(this, arguments);
    if (wrote) Module.flushStorage();
    return result;
  };
  for (const name of ['rename', 'unlink', 'rmdir']) {
    const original = FS[name];
    FS[name] = function (path) {
      const result = original.apply(this, arguments);
      if (inData(path)) Module.flushStorage();
      return result;
    };
  }
  // Hidden or left: the game saves now (no animation frame may come again) and the folder is
  // written at once, not after the usual short delay.
  const hidden = function () {
    if (Module._engine_page_hidden && Module.calledRun) Module._engine_page_hidden();
    if (timer !== null) clearTimeout(timer);
    sync();
  };
  document.addEventListener('visibilitychange', function () { if (document.hidden) hidden(); });
  window.addEventListener('pagehide', hidden);

  addRunDependency('data-folder');
  const start = function () {
    FS.syncfs(true, function (error) {
      if (error) console.warn('storage: the data folder could not be read from IndexedDB: ' + error);
      removeRunDependency('data-folder');
    });
  };
  if (navigator.locks && Module.profileLock) {
    navigator.locks.request(Module.profileLock, {ifAvailable: true}, function (lock) {
      if (lock === null) {
        if (Module.showOpenElsewhere) Module.showOpenElsewhere();
        return undefined;  // never starts
      }
      start();
      return new Promise(function () {});  // held while the page lives
    });
  } else {
    start();
  }
});
