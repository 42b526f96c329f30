// The page around the game: lays the canvas out (2:3, letterboxed, at the device's pixel
// ratio), picks the 1x or -hd pictures and downloads only those, keeps the saves in IndexedDB,
// tells the game when the page is hidden, unlocks audio on the first gesture, and gives tests
// window.velmoth. Every address is relative, so the site works under any path of any host.
(function () {
  'use strict';

  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const ASSETS = '/assets';
  const SAVES = '/saves';
  const LOGS = { commands: '/tmp/commands.log', audio: '/tmp/audio.log' };
  // Design size; the game's -hd sheets are for frames taller than 480 pixels.
  const DESIGN_W = 320, DESIGN_H = 480;

  function show(text) {
    message.textContent = text;
    message.style.display = 'block';
  }

  // A start that failed, or a game that stopped: said over the canvas and once on the
  // console; the first cause is the one kept.
  let failure = null;
  function failed(text) {
    if (failure !== null) return;
    failure = text;
    console.error('velmoth: ' + text);
    show(text);
  }

  // The largest 2:3 box in the viewport, in whole CSS pixels.
  function layout() {
    const vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
    let w = Math.floor(Math.min(vw, (vh * DESIGN_W) / DESIGN_H));
    let h = Math.round((w * DESIGN_H) / DESIGN_W);
    if (h > vh) {
      h = Math.floor(vh);
      w = Math.floor((h * DESIGN_W) / DESIGN_H);
    }
    return [Math.max(2, w), Math.max(3, h)];
  }

  // The game picks -hd sheets when its frame is taller than 480 pixels; the page downloads
  // by the same rule so that only the set in use comes over the network.
  const firstLayout = layout();
  const ratio = window.devicePixelRatio || 1;
  const hd = Math.floor(firstLayout[1] * ratio) > DESIGN_H;

  const images = new Map(); // FS path -> ImageBitmap, until the game uploads it
  const usedFiles = [];      // the assets this visit downloaded, relative to the page
  let persisting = false, persistAgain = false, savesWritten = 0, saveFailures = 0;
  // Whether the saves in IndexedDB were read; if not, this visit must not write over them.
  let savesRead = false, saveTrouble = false;
  let readyResolve, readyReject;
  const ready = new Promise((resolve, reject) => { readyResolve = resolve; readyReject = reject; });
  ready.catch(() => {}); // a failed start is shown on the page; nobody has to await it

  function gameArguments(scriptPath) {
    const args = ['--assets', ASSETS, '--data-dir', SAVES,
      '--commands-log', LOGS.commands, '--audio-log', LOGS.audio];
    // The game checks every value as it does its command line: a bad one is refused there.
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('epoch')) args.push('--epoch', params.get('epoch'));
    const mute = params.get('mute');
    if (mute !== null && mute !== '0' && mute !== 'false') args.push('--mute');
    if (scriptPath) args.push('--script', scriptPath);
    return args;
  }

  // Splits the site's file list into what this screen needs: shared files and one set of
  // pictures. The sheets' small frame lists of both sets come along (the game checks that
  // its asset folder is whole); the pictures, nearly all of the bytes, only for the set in use.
  function filesForThisScreen(names) {
    const all = new Set(names);
    // A sheet's picture is X.png or X-hd.png beside X.plist and X-hd.plist; other pictures
    // (the splash, help pages) are needed whatever the set.
    const isSheet = (n) => all.has(n.replace(/(-hd)?\.png$/, '.plist')) &&
      all.has(n.replace(/(-hd)?\.png$/, '-hd.plist'));
    return names.filter((n) => {
      if (!/\.png$/.test(n) || !isSheet(n)) return true;
      return /-hd\.png$/.test(n) === hd;
    });
  }

  async function fetchOk(url, what) {
    const res = await fetch(url);
    if (!res.ok) throw new Error('cannot load ' + what + ' (' + res.status + ')');
    return res;
  }

  // The browser decodes off the main thread; the game uploads the result in one go. A
  // picture that is not decoded in time is read from its file by the game itself.
  const decoding = new Set();
  function decodePicture(path, bytes) {
    if (!window.createImageBitmap || images.has(path) || decoding.has(path)) return;
    decoding.add(path);
    createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then((bitmap) => images.set(path, bitmap))
      .catch(() => {})
      .finally(() => { decoding.delete(path); notePicturesReady(); });
  }
  // The game let a picture go to save memory and wants it back.
  function decodeAgain(path) {
    if (images.has(path) || decoding.has(path)) return;
    try {
      decodePicture(path, Module.FS.readFile(path));
    } catch (e) {
      // No such file: the game reports it when it reads the file itself.
    }
  }

  // When every picture of this visit was fetched and decoded (for the measurements).
  let picturesFetched = false;
  function notePicturesReady() {
    if (picturesFetched && decoding.size === 0 && Module.velmothPicturesReadyAt === undefined) {
      Module.velmothPicturesReadyAt = performance.now();
    }
  }

  async function loadAssets() {
    const list = await (await fetchOk('assets.json', 'the file list')).json();
    const names = filesForThisScreen(list.files.map((f) => f.name));
    Module.FS.mkdir(ASSETS);
    await Promise.all(names.map(async (name) => {
      const url = 'assets/' + encodeURIComponent(name);
      const bytes = new Uint8Array(await (await fetchOk(url, name)).arrayBuffer());
      usedFiles.push(url);
      Module.FS.writeFile(ASSETS + '/' + name, bytes);
      if (/\.png$/.test(name)) decodePicture(ASSETS + '/' + name, bytes);
    }));
    picturesFetched = true;
    notePicturesReady();
  }

  // links.json names the pages share, review and "more apps" open; the game reads them as
  // links.conf and still refuses anything but http and https.
  async function loadLinks() {
    Module.FS.mkdirTree('/links');
    let text = '# from links.json\n';
    try {
      const links = await (await fetchOk('links.json', 'links.json')).json();
      for (const [key, url] of Object.entries(links || {})) {
        if (typeof url === 'string' && /^[A-Za-z]+$/.test(key) && !/[\r\n]/.test(url)) {
          text += key + ' = ' + url + '\n';
        }
      }
    } catch (e) {
      console.warn('velmoth: links.json: ' + e.message + '; the built-in links are used');
    }
    Module.FS.writeFile('/links/links.conf', text);
  }

  // A test's script, from this site only: a page must not be steered by another origin.
  async function loadScript() {
    const url = params.get('script');
    if (!url) return null;
    const target = new URL(url, window.location.href);
    if (target.origin !== window.location.origin) {
      throw new Error('the script must come from this site: ' + target.href);
    }
    const text = await (await fetchOk(target.href, 'the script')).text();
    Module.FS.writeFile('/tmp/script.txt', text);
    return '/tmp/script.txt';
  }

  function loadSaves() {
    Module.FS.mkdir(SAVES);
    Module.FS.mount(Module.FS.filesystems.IDBFS, {}, SAVES);
    return new Promise((resolve) => {
      Module.FS.syncfs(true, (err) => {
        // Storage refused or broken: the game starts on a fresh save, as on a new phone, and
        // this visit keeps its progress to itself, so that whatever IndexedDB holds survives.
        if (err) {
          saveTrouble = true;
          console.error('velmoth: the saved games could not be read (' + err +
            '); this visit\'s progress is not kept');
        } else {
          savesRead = true;
        }
        resolve();
      });
    });
  }

  // Called by the game after every save it replaced: the saves go on to IndexedDB at once,
  // one write at a time; one asked for while another runs follows it.
  // A failure is said once, until a save gets through again.
  function persist() {
    if (!savesRead) { saveFailures++; return; }
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    Module.FS.syncfs(false, (err) => {
      persisting = false;
      if (err) {
        saveFailures++;
        if (!saveTrouble) {
          console.error('velmoth: the save could not be written to the browser\'s storage (' +
            err + '); the last good save is kept');
        }
        saveTrouble = true;
      } else {
        savesWritten++;
        saveTrouble = false;
      }
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  function readLog(path) {
    try {
      return Module.FS.readFile(path, { encoding: 'utf8' }).split('\n').filter((l) => l.length > 0);
    } catch (e) {
      return [];
    }
  }

  // Browsers start audio only after a gesture; SDL's context is resumed on the first one
  // (touchend and pointerup count, touchstart does not). Music started before plays on.
  function unlockAudio() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }
  for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  }

  // No scroll, zoom, selection, context menu; a touch never comes back as a mouse click.
  // A page busy drawing can be handed touches the browser no longer lets anyone cancel, and
  // every attempt to is logged as an error: those are left alone (the game still reads them,
  // and its own handlers, which run after this one, skip the futile cancel too).
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    canvas.addEventListener(type, (e) => {
      if (e.cancelable) e.preventDefault();
      else e.preventDefault = () => {};
    }, { passive: false, capture: true });
  }
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());

  // Hidden is the phone's background; shown again, the foreground.
  let started = false;
  function setBackground(hidden) {
    if (started) Module._velmoth_set_background(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', () => setBackground(document.hidden));
  window.addEventListener('pagehide', () => setBackground(true));
  window.addEventListener('pageshow', () => setBackground(document.hidden));

  let laidOut = firstLayout;
  let relayoutPending = false;
  function relayout() {
    relayoutPending = false;
    const next = layout();
    if (!started || (next[0] === laidOut[0] && next[1] === laidOut[1] &&
        Module.velmothRatio === window.devicePixelRatio)) return;
    laidOut = next;
    Module.velmothRatio = window.devicePixelRatio;
    Module._velmoth_resize(next[0], next[1]);
    // SDL sizes the drawn pixels; the box on the page is the page's to keep.
    canvas.style.width = next[0] + 'px';
    canvas.style.height = next[1] + 'px';
  }
  function askRelayout() {
    if (!relayoutPending) { relayoutPending = true; requestAnimationFrame(relayout); }
  }
  window.addEventListener('resize', askRelayout);
  window.addEventListener('orientationchange', askRelayout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', askRelayout);

  window.velmoth = {
    ready,           // resolves once the game runs
    hd,              // whether the -hd pictures are in use
    // The running scene as the command line's dump writes it (JSON text).
    dump: () => Module.UTF8ToString(Module._velmoth_dump()),
    commandsLog: () => readLog(LOGS.commands),
    audioLog: () => readLog(LOGS.audio),
    // Measurements: each frame's work in ms, when the first frame was drawn (ms since the
    // page's start), pictures the game still has to make ready.
    frameTimes: (from = 0) => {
      const count = Module._velmoth_frame_count() - from;
      if (count <= 0) return [];
      const ptr = Module._malloc(count * 4);
      const n = Module._velmoth_frame_times(from, ptr, count);
      const out = Array.from(Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n));
      Module._free(ptr);
      return out;
    },
    firstFrameAt: () => Module.velmothFirstFrameAt,
    picturesReadyAt: () => Module.velmothPicturesReadyAt,
    texturesPending: () => Module._velmoth_textures_pending(),
    savesWritten: () => savesWritten,
    saveFailures: () => saveFailures,
  };

  let lastSaid = ''; // the game's last line on stderr: why it stopped, when it did
  var Module = {
    canvas,
    arguments: [],
    noInitialRun: false,
    print: (line) => console.log(line),
    // The game's stderr: what it says of bad content is a warning, not a page error.
    printErr: (line) => { lastSaid = line; console.warn(line); },
    velmothImages: images,
    velmothDecode: decodeAgain,
    velmothCanvasSize: () => laidOut,
    velmothPersist: persist,
    velmothRatio: window.devicePixelRatio,
    velmothFailed: (text) => failed('Velmoth could not start: ' + text),
    velmothEnded: (code) => {
      if (code !== 0) {
        const why = lastSaid.replace(/^velmoth: /, '');
        failed(started ? 'The game stopped (' + code + '). Reload to play again.' :
          'Velmoth could not start' + (why ? ': ' + why : ' (' + code + ')'));
      }
      if (!started) readyReject(new Error('the game did not start (' + code + ')'));
    },
    preRun: [function () {
      Module.addRunDependency('velmoth-start');
      Promise.all([loadSaves(), loadAssets(), loadLinks(), loadScript()])
        .then(([, , , scriptPath]) => {
          Module.arguments.push(...gameArguments(scriptPath));
          Module.removeRunDependency('velmoth-start');
        })
        .catch((e) => {
          failed('Velmoth could not start: ' + e.message);
          readyReject(e);
        });
    }],
    // The game calls this once its loop runs.
    velmothStarted: () => {
      started = true;
      readyResolve();
      if (document.hidden) setBackground(true);
      askRelayout();
    },
    onAbort: (what) => {
      failed('Velmoth stopped: ' + what);
      readyReject(new Error(String(what)));
    },
  };
  window.Module = Module;

  // Offline play: once the game runs and the service worker is active, it is asked to keep
  // exactly the files this visit downloaded (the first visit fetched them before it existed).
  let offlineResolve;
  const offlineReady = new Promise((resolve) => { offlineResolve = resolve; });
  window.velmoth.offlineReady = () => offlineReady;
  // A new build found by this visit waits until this visit has every file it needs, and then
  // takes over (the next visit runs it).
  function letNewBuildIn(registration, visitLoaded) {
    const activate = () => {
      if (registration.waiting) registration.waiting.postMessage({ activate: true });
    };
    const follow = (worker) => {
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') visitLoaded.then(activate);
      });
    };
    follow(registration.installing);
    registration.addEventListener('updatefound', () => follow(registration.installing));
    visitLoaded.then(activate);
    // Registering again does not look for a new worker, and the browser's own look on a visit
    // may come late: ask now (offline, there is nothing to find).
    if (registration.active) registration.update().catch(() => {});
  }
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
        .then((registration) => {
          // A visit that failed to start holds nothing back (the new build may mend it).
          letNewBuildIn(registration, ready.catch(() => {}));
          return Promise.all([navigator.serviceWorker.ready, ready]);
        })
        .then(([registration]) => new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = (e) => resolve(e.data);
          registration.active.postMessage({ keep: usedFiles }, [channel.port2]);
        }))
        .then((answer) => offlineResolve(answer))
        .catch((e) => console.warn('velmoth: no offline play: ' + e.message));
    });
  }

  const script = document.createElement('script');
  script.src = 'velmoth.js';
  script.onerror = () => failed('Velmoth could not load. Check the connection and reload.');
  document.body.appendChild(script);
})();
