// The page around the game: lays the canvas out (2:3 to 4:9, letterboxed beyond, at the pixel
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
  const DESIGN_W = 320, DESIGN_H = 480, DESIGN_H_MOST = 720;
  // Drawn at the device's pixel ratio up to 2: beyond that a phone spends its frames filling
  // pixels nobody can tell apart (the art itself is 640 pixels wide).
  const RATIO_MOST = 2;
  const splash = document.getElementById('splash');
  const progressBar = document.getElementById('progress-bar');
  const turnNotice = document.getElementById('turn');
  // When the page's own splash picture came on screen.
  let splashShownAt = performance.now();
  const splashPicture = document.getElementById('splash-picture');
  if (splashPicture && !splashPicture.complete) {
    splashPicture.addEventListener('load', () => { splashShownAt = performance.now(); }, { once: true });
  }

  // The page's own words, in the game's two languages; a reason from deeper down (an error's
  // message, the game's own word) follows them as it came.
  const WORDS = {
    en: {
      lang: 'en', retry: 'Retry', playHere: 'Play here', turn: 'Turn your phone',
      otherTab: 'Velmoth is open in another tab',
      otherTabMore: 'This tab no longer saves. Playing here loads the latest saves.',
      notStarted: (why) => 'Velmoth could not start' + (why ? ': ' + why : ''),
      stopped: (why) => 'Velmoth stopped: ' + why,
      gameStopped: (code) => 'The game stopped (' + code + '). Reload to play again.',
      codeNotKept: 'the game\'s code (velmoth.wasm) is not kept for offline play yet; connect and retry',
      codeNotDownloaded: (why) => 'the game\'s code (velmoth.wasm) did not download (' + why + ')',
      pageNotDownloaded: 'velmoth.js did not download. Check the connection and retry.',
    },
    ja: {
      lang: 'ja', retry: 'もう一度', playHere: 'ここで遊ぶ', turn: 'スマホを縦にしてください',
      otherTab: 'ヴェルモス!は別のタブで開いています',
      otherTabMore: 'このタブはもうセーブしません。ここで遊ぶと最新のセーブを読みこみます。',
      notStarted: (why) => 'ヴェルモス!を始められませんでした' + (why ? ': ' + why : ''),
      stopped: (why) => 'ヴェルモス!が止まりました: ' + why,
      gameStopped: (code) => 'ゲームが止まりました (' + code + ')。再読みこみで続けられます。',
      codeNotKept: 'ゲームのプログラム (velmoth.wasm) がまだオフライン用に保存されていません。接続してもう一度お試しください',
      codeNotDownloaded: (why) => 'ゲームのプログラム (velmoth.wasm) をダウンロードできませんでした (' + why + ')',
      pageNotDownloaded: 'velmoth.js をダウンロードできませんでした。接続を確かめてもう一度お試しください。',
    },
  };
  // The words the page itself shows in its HTML.
  function showWords() {
    document.documentElement.lang = words.lang;
    const p = turnNotice && turnNotice.querySelector('p');
    if (p) p.textContent = words.turn;
  }
  // The saves say which language the player chose: the page speaks it from now on and the
  // next visit from its start. Read after the saves are read and after each one written.
  function followSavedLanguage() {
    let text = '';
    try { text = Module.FS.readFile(SAVES + '/store.plist', { encoding: 'utf8' }); } catch (e) { return; }
    const m = /<key>LanguageKey<\/key>\s*<integer>(-?\d+)<\/integer>/.exec(text);
    if (!m) return;
    // Anything but the Japanese value speaks English, as in the game.
    const chosen = m[1] === '1' ? 'ja' : 'en';
    try { localStorage.setItem(LANGUAGE_KEY, chosen); } catch (e) { /* this visit only */ }
    if (words.lang === chosen) return;
    words = WORDS[chosen];
    showWords();
  }

  // Text over the canvas, with buttons under it ([label, action] pairs).
  function show(text, buttons = []) {
    message.textContent = text;
    for (const [label, action] of buttons) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', action);
      message.appendChild(document.createElement('br'));
      message.appendChild(b);
    }
    message.style.display = 'block';
  }

  // A start that failed, or a game that stopped: said over the canvas and once on the
  // console; the first cause is the one kept. Retry loads the page again, which fetches
  // whatever was missing anew.
  let failure = null;
  function failed(text) {
    if (failure !== null) return;
    failure = text;
    console.error('velmoth: ' + text);
    show(text, [[words.retry, () => window.location.reload()]]);
  }

  // The largest box in the viewport from 2:3 to 4:9, in whole CSS pixels: the game is 320
  // points wide and as tall as the shape asks (480 to 720 points), so a phone is filled to
  // its edges and only shapes beyond that range keep bars.
  function layout() {
    const vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
    const w = Math.floor(Math.min(vw, (vh * DESIGN_W) / DESIGN_H));
    const h = Math.floor(Math.min(vh, (w * DESIGN_H_MOST) / DESIGN_W));
    return [Math.max(2, w), Math.max(3, h)];
  }

  // The one place the drawn size is decided: the box in CSS pixels times the ratio held to at
  // most RATIO_MOST. The game is told the drawn pixels; the page sizes the box.
  const drawRatio = () => Math.min(window.devicePixelRatio || 1, RATIO_MOST);
  const drawnSize = (box) => [Math.max(2, Math.round(box[0] * drawRatio())),
    Math.max(3, Math.round(box[1] * drawRatio()))];
  function placeBox(box) {
    for (const el of [canvas, splash]) {
      if (!el) continue;
      el.style.width = box[0] + 'px';
      el.style.height = box[1] + 'px';
    }
  }

  // The game picks -hd sheets when its frame is taller than 480 pixels; the page downloads
  // by the same rule so that only the set in use comes over the network.
  const firstLayout = layout();
  placeBox(firstLayout);
  const hd = drawnSize(firstLayout)[1] > DESIGN_H;
  // The game's height in points (320 wide), which picks the help pages drawn for it.
  const designHeight = Math.min(DESIGN_H_MOST, Math.max(DESIGN_H, (DESIGN_W * firstLayout[1]) / firstLayout[0]));
  // The language of this visit: the one the saves chose, as the last visit that read them
  // remembered it (so a second tab, a failed start and the landscape notice speak it before
  // any save is read), else the one a first start speaks (the game's own rule): the first of
  // the browser's languages it speaks, else English.
  const LANGUAGE_KEY = 'velmoth-language';
  const language = (() => {
    try {
      const kept = localStorage.getItem(LANGUAGE_KEY);
      if (kept === 'ja' || kept === 'en') return kept;
    } catch (e) { /* storage refused: the browser's languages decide */ }
    for (const name of navigator.languages || [navigator.language || '']) {
      const tag = String(name).toLowerCase().split(/[-_.@]/)[0];
      if (tag === 'ja' || tag === 'en') return tag;
    }
    return 'en';
  })();
  let words = WORDS[language];
  showWords();
  // Whether this visit shows a picture the file list says is shown only for one language
  // or a range of heights; one it never shows is fetched only if the game asks for it.
  function shownHere(when) {
    if (!when) return true;
    if (when.lang && when.lang !== language) return false;
    const [lo, hi] = Array.isArray(when.heights) ? when.heights : [null, null];
    return !(typeof lo === 'number' && designHeight <= lo) && !(typeof hi === 'number' && designHeight > hi);
  }

  // The page's own splash shows a bar of what has come over the network of what the title
  // needs (the code, the start pack, the title's pictures); the game shows it again when a
  // screen waits for its pictures.
  const progress = { want: 0, have: 0 };
  function showProgress() {
    if (!progressBar) return;
    const f = progress.want > 0 ? Math.min(1, progress.have / progress.want) : 0;
    progressBar.style.transform = 'scaleX(' + f.toFixed(3) + ')';
  }
  function counted(res, expected) {
    // Counts the body as it comes (decoded bytes: the sizes the file list gives).
    if (!res.body || !window.TransformStream) return res;
    let seen = 0;
    const count = new TransformStream({
      transform(chunk, controller) {
        seen += chunk.byteLength;
        if (seen <= expected) { progress.have += chunk.byteLength; showProgress(); }
        controller.enqueue(chunk);
      },
    });
    return new Response(res.body.pipeThrough(count), { status: res.status, statusText: res.statusText,
      headers: res.headers });
  }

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

  // A visit no service worker serves yet (the first) puts its downloads aside: the worker it
  // then registers keeps those for offline play instead of downloading them a second time.
  const offlineable = 'serviceWorker' in navigator && window.isSecureContext && !!window.caches;
  // Until the worker is handed the list: a file the game asks for after that (another
  // language's picture, say) passes through the worker, which keeps it on the way.
  let putAside = offlineable && !navigator.serviceWorker.controller;
  const visitCache = 'velmoth:' + new URL('./', location.href).href + ':visit';
  const asideWrites = [];
  async function fetchOk(url, what, options) {
    const res = await fetch(url, options);
    if (!res.ok) throw new Error('cannot load ' + what + ' (' + res.status + ')');
    if (putAside) {
      const copy = res.clone();
      asideWrites.push(caches.open(visitCache).then((c) => c.put(new URL(url, location.href).href, copy))
        .catch(() => {}));
    }
    return res;
  }
  // WebP sheets are written where the game looks for the PNG of the same name: the engine
  // tells a picture by its bytes, and the page decodes either.
  const gameName = (name) => name.replace(/\.webp$/, '.png');
  const isPicture = (name) => /\.(png|webp)$/.test(name);

  // A picture is decoded and cut into bands of rows, which the game uploads a few at a time so
  // that no frame waits for a whole sheet. A picture that is not decoded in time is read from
  // its file by the game itself.
  const BAND_ROWS = 128;
  const BITMAP_OPTIONS = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };
  const decoding = new Set();
  const pictureType = (bytes) => (bytes.length > 12 && bytes[0] === 0x52 && bytes[8] === 0x57 &&
    bytes[9] === 0x45 ? 'image/webp' : 'image/png');

  // The decoding and the cutting, where the bitmaps are made: a browser turns the file into
  // pixels where the bitmap is first read, so on the page's own thread a 2048 x 2048 sheet
  // held it for 20 to 80 ms.
  async function decodeToBands(bytes, type, rows, options) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type }), options);
    const { width, height } = bitmap;
    if (height <= rows) return { width, height, bands: [{ y: 0, bitmap }] };
    const tops = [];
    for (let y = 0; y < height; y += rows) tops.push(y);
    try {
      const bands = await Promise.all(tops.map(async (y) =>
        ({ y, bitmap: await createImageBitmap(bitmap, 0, y, width, Math.min(rows, height - y), options) })));
      return { width, height, bands };
    } finally {
      bitmap.close();
    }
  }

  // A worker of the page's own (made from the function below, so the site has no file more)
  // decodes, and hands the bands over without a copy. A browser without one, or a worker that
  // cannot decode, leaves the picture to the page's thread, as slowly as before but right.
  function decoderWorker() {
    const decode = DECODE_TO_BANDS; // eslint-disable-line no-undef
    self.onmessage = (e) => {
      const { id, bytes, type, rows, options } = e.data;
      decode(bytes, type, rows, options).then((picture) => {
        self.postMessage({ id, picture }, picture.bands.map((b) => b.bitmap));
      }, (err) => self.postMessage({ id, error: String((err && err.message) || err) }));
    };
  }
  const decoder = (() => {
    if (!window.Worker || !window.createImageBitmap || !window.URL || !URL.createObjectURL) return null;
    const text = '(' + decoderWorker.toString().replace('DECODE_TO_BANDS', () => decodeToBands.toString()) + ')();';
    let worker;
    try {
      const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      worker = new Worker(url);
      URL.revokeObjectURL(url);
    } catch (e) {
      return null;
    }
    const waiting = new Map();
    let nextId = 0, broken = false;
    const giveUp = () => {
      broken = true;
      for (const [, w] of waiting) w.reject(new Error('the picture worker stopped'));
      waiting.clear();
    };
    worker.onmessage = (e) => {
      const w = waiting.get(e.data.id);
      if (!w) return;
      waiting.delete(e.data.id);
      if (e.data.error !== undefined) w.reject(new Error(e.data.error)); else w.resolve(e.data.picture);
    };
    worker.onerror = (e) => { e.preventDefault(); giveUp(); };
    return (bytes, type) => {
      if (broken) return Promise.reject(new Error('the picture worker stopped'));
      const id = nextId++;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject });
        // The bytes move to the worker (the caller's own copy), the bands come back the same way.
        worker.postMessage({ id, bytes, type, rows: BAND_ROWS, options: BITMAP_OPTIONS }, [bytes.buffer]);
      });
    };
  })();

  // Pictures decoded by the worker and by the page's thread (for the tests).
  const decodes = { worker: 0, page: 0 };
  function decodePicture(path, bytes) {
    if (!window.createImageBitmap || images.has(path) || decoding.has(path)) return undefined;
    decoding.add(path);
    const type = pictureType(bytes);
    // The page's thread decodes only where the worker could not: the bytes stay for it.
    const here = () => decodeToBands(bytes, type, BAND_ROWS, BITMAP_OPTIONS)
      .then((picture) => { decodes.page++; return picture; });
    const decoded = decoder ? decoder(bytes.slice(), type).then((picture) => { decodes.worker++; return picture; }, here)
      : here();
    return decoded
      .then((picture) => { images.set(path, picture); })
      .catch(() => {})
      .finally(() => { decoding.delete(path); notePicturesReady(); });
  }
  // The game let a picture go to save memory and wants it back.
  function decodeAgain(path) {
    if (images.has(path) || decoding.has(path) || arriving.has(path.replace(/^.*\//, ''))) return;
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

  // Fetching starts at once, beside the code: the file list, then the first frame's files
  // (the small files, the splash picture, this set's frame lists) in one pack for this set
  // (scripts/web-stamp makes it: a 32-bit little-endian length, JSON [[name, size], ...], the
  // files one after the other). The rest (this set's other pictures and the sounds) streams in
  // while the splash shows; only the set in use comes over the network.
  // Each file asks for the priority of its turn: the code and the title's come first, and
  // nothing later competes with them.
  const fetchBytes = async (name, { priority = 'auto', size = 0, counts = false } = {}) => {
    const url = 'assets/' + encodeURIComponent(name);
    let res = await fetchOk(url, name, { priority });
    if (counts) res = counted(res, size);
    const bytes = new Uint8Array(await res.arrayBuffer());
    usedFiles.push(url);
    return bytes;
  };
  const plan = fetchOk('assets.json', 'the file list').then((r) => r.json()).then((list) => {
    const set = list && list.sets && list.sets[hd ? 'hd' : '1x'];
    if (!set || typeof set.start !== 'string' || !Array.isArray(set.later)) {
      throw new Error('the file list names no files for this screen');
    }
    const sizes = new Map((list.files || []).map((f) => [f.name, f.size]));
    // The start pack counts for the bar too.
    if (Number.isInteger(set.startSize)) sizes.set(set.start, set.startSize);
    const code = list.code || {};
    // In order of need: the title's pictures, then play's, the rest, the sounds, the music.
    const turns = Array.isArray(set.turns) ? set.turns : set.later.map(() => 0);
    set.turnOf = new Map(set.later.map((n, i) => [n, turns[i] || 0]));
    const when = set.when && typeof set.when === 'object' ? set.when : {};
    set.asked = (Array.isArray(set.ask) ? set.ask : []).concat(set.later.filter((n) => !shownHere(when[n])));
    set.later = set.later.filter((n) => shownHere(when[n]));
    set.firstTurn = set.later.filter((n) => set.turnOf.get(n) === 0);
    progress.want += (sizes.get(set.start) || 0) + (code['velmoth.wasm'] || 0) +
      set.firstTurn.reduce((sum, n) => sum + (sizes.get(n) || 0), 0);
    set.sizes = sizes;
    return set;
  });
  const firstFiles = plan.then(async ({ start, sizes }) => {
    const pack = await fetchBytes(start, { priority: 'high', size: sizes.get(start) || 0, counts: true });
    const view = new DataView(pack.buffer, pack.byteOffset, pack.byteLength);
    const length = pack.byteLength >= 4 ? view.getUint32(0, true) : Infinity;
    if (4 + length > pack.byteLength) throw new Error(start + ' is cut short');
    const index = JSON.parse(new TextDecoder().decode(pack.subarray(4, 4 + length)));
    const files = [];
    let at = 4 + length;
    for (const [name, size, kind] of index) {
      if (typeof name !== 'string' || !/^[^/\\]+$/.test(name) || name === '.' || name === '..' ||
          !Number.isInteger(size) || size < 0 || at + size > pack.byteLength) {
        throw new Error(start + ' is damaged');
      }
      files.push([name, pack.subarray(at, at + size), kind === 'head']);
      at += size;
    }
    return files;
  });
  firstFiles.catch(() => {}); // said when the start awaits it

  // Names still on their way; the game asks before it reads one and tries again later. Those
  // the title needs are also kept apart: the splash waits for those only. A file this visit
  // does not fetch ahead (the other language's pictures, another height's help pages, the
  // music nothing plays) comes when the game first asks for it, as one still on its way.
  const arriving = new Set();
  const titleArriving = new Set();
  const onAsk = new Map(); // the game's name -> the site's
  let fetchAsked = null;   // set once the rest streams
  const arrivingForGame = {
    has(name) {
      if (arriving.has(name)) return true;
      const asset = onAsk.get(name);
      if (asset === undefined) return false;
      onAsk.delete(name);
      arriving.add(name);
      if (fetchAsked) fetchAsked(asset); else waitingAsks.push(asset);
      return true;
    },
    // On its way or to be fetched when asked, without asking.
    expects: (name) => arriving.has(name) || onAsk.has(name),
    get size() { return arriving.size; },
  };
  const waitingAsks = [];

  let assetsFolderResolve;
  const assetsFolder = new Promise((resolve) => { assetsFolderResolve = resolve; });

  async function loadFirstAssets() {
    const [{ later, firstTurn, asked }, files] = await Promise.all([plan, firstFiles]);
    // Listed before the game starts: it must never take one of them for missing.
    for (const name of later) arriving.add(gameName(name));
    for (const name of firstTurn) titleArriving.add(gameName(name));
    for (const name of asked) if (!arriving.has(gameName(name))) onAsk.set(gameName(name), name);
    Module.FS.mkdir(ASSETS);
    const decoded = [];
    for (const [name, bytes, head] of files) {
      // A picture still to come is its first bytes meanwhile: the game knows its size and
      // finds it where it looks (a language's twin, an -hd picture); the file replaces it.
      Module.FS.writeFile(ASSETS + '/' + gameName(name), bytes);
      if (isPicture(name) && !head) decoded.push(decodePicture(ASSETS + '/' + gameName(name), bytes));
    }
    assetsFolderResolve();
    // The first frame shows the splash picture: the game starts once it is decoded.
    await Promise.all(decoded);
  }

  // The rest, while the splash shows: each file is written, a picture decoded, and only then
  // taken off the list, so the game never reads half of one. A file that cannot be fetched is
  // said once and left out, as a missing file is on the desktop.
  // Decoding waits for the first frame: until then the cores belong to the start.
  let firstFrameResolve;
  const firstFrame = new Promise((resolve) => { firstFrameResolve = resolve; });
  let allArrivedResolve;
  const allArrived = new Promise((resolve) => { allArrivedResolve = resolve; });
  // One turn after another: the title's files first (beside the code, at high priority), the
  // next turn once those are here, so the link always carries what is needed next. A few
  // files of a turn come at once, so one slow answer does not hold the rest.
  const AT_ONCE = 4;
  // The code first, alone on the link beside the small first files: it is compiled and
  // started while the title's pictures come, instead of landing last of them all.
  const codeLanded = new Promise((resolve) => {
    const landed = () => performance.getEntriesByType('resource')
      .some((e) => /\/velmoth\.wasm$/.test(e.name.split('?')[0]));
    if (!window.PerformanceObserver || landed()) { resolve(); return; }
    const watch = new PerformanceObserver(() => { if (landed()) { watch.disconnect(); resolve(); } });
    watch.observe({ type: 'resource', buffered: true });
    setTimeout(resolve, 20000); // never held back for good
  });
  function streamLaterAssets({ later, turnOf, sizes }) {
    for (const name of later) arriving.add(gameName(name));
    const finished = () => { picturesFetched = true; notePicturesReady(); allArrivedResolve(); };
    const fetchOne = (name, priority) => {
      const first = turnOf.get(name) === 0 && !priority;
      return fetchBytes(name, { priority: priority || (first ? 'high' : 'low'), size: sizes.get(name) || 0,
        counts: first })
        .then(async (bytes) => {
          await assetsFolder;
          const path = ASSETS + '/' + gameName(name);
          Module.FS.writeFile(path, bytes);
          if (!isPicture(name)) return undefined;
          if (!first) await firstFrame;
          return decodePicture(path, bytes);
        }).catch((e) => {
          console.error('velmoth: ' + e.message + '; the game goes on without it');
        }).finally(() => {
          arriving.delete(gameName(name));
          titleArriving.delete(gameName(name));
          // A part of a streamed track: its music may go on with it.
          if (Module.velmothAudio && /\.mp3$/.test(name)) Module.velmothAudio.arrived(name);
        });
    };
    // Asked for by the game: at once, beside whatever streams.
    fetchAsked = (name) => fetchOne(name, 'high');
    for (const name of waitingAsks.splice(0)) fetchAsked(name);
    const turns = [...new Set(later.map((n) => turnOf.get(n)))].sort((a, b) => a - b);
    (async () => {
      await codeLanded;
      for (const turn of turns) {
        const queue = later.filter((n) => turnOf.get(n) === turn);
        await Promise.all(Array.from({ length: Math.min(AT_ONCE, queue.length) }, async () => {
          while (queue.length > 0) await fetchOne(queue.shift());
        }));
      }
      finished();
    })();
  }

  // links.json names the pages share, review and "more apps" open; the game reads them as
  // links.conf and still refuses anything but http and https. What is shared and reviewed is
  // this site (the page's own address, without its query) unless links.json names another
  // ("share", "review"): a store page would send the player away from the game.
  const site = window.location.origin + window.location.pathname;
  const webUrl = (url) => typeof url === 'string' && /^https?:\/\/[^\s]+$/i.test(url);
  const linksText = fetchOk('links.json', 'links.json').then((r) => r.json()).then((links) => {
    const all = { review: site, ...(links || {}) };
    Module.velmothShareLink = webUrl(all.share) ? all.share : site;
    let text = '# from links.json\n';
    for (const [key, url] of Object.entries(all)) {
      if (key !== 'share' && typeof url === 'string' && /^[A-Za-z]+$/.test(key) && !/[\r\n]/.test(url)) {
        text += key + ' = ' + url + '\n';
      }
    }
    return text;
  }, (e) => {
    console.warn('velmoth: links.json: ' + e.message + '; the built-in links are used');
    Module.velmothShareLink = site;
    return '# from links.json\nreview = ' + site + '\n';
  });
  function loadLinks() {
    return linksText.then((text) => {
      Module.FS.mkdirTree('/links');
      Module.FS.writeFile('/links/links.conf', text);
    });
  }

  // A test's script, from this site only: a page must not be steered by another origin.
  const scriptText = (async () => {
    const url = params.get('script');
    if (!url) return null;
    const target = new URL(url, window.location.href);
    if (target.origin !== window.location.origin) {
      throw new Error('the script must come from this site: ' + target.href);
    }
    return (await fetchOk(target.href, 'the script')).text();
  })();
  scriptText.catch(() => {}); // said when the start awaits it
  async function loadScript() {
    const text = await scriptText;
    if (text === null) return null;
    Module.FS.writeFile('/tmp/script.txt', text);
    return '/tmp/script.txt';
  }

  // The rest follows what the start needs, so it never slows the first frame down.
  Promise.all([plan, firstFiles, linksText, scriptText.catch(() => null)])
    .then(([set]) => streamLaterAssets(set), () => {});

  // Opening IndexedDB takes a while in a fresh profile: it is opened beside the code, with the
  // very layout emscripten's IDBFS gives its database (version 21, store FILE_DATA indexed by
  // timestamp), and handed to IDBFS; anything unexpected leaves IDBFS to open it itself.
  const savesDb = new Promise((resolve) => {
    try {
      const req = indexedDB.open(SAVES, 21);
      req.onupgradeneeded = () => {
        const store = req.result.objectStoreNames.contains('FILE_DATA')
          ? req.transaction.objectStore('FILE_DATA') : req.result.createObjectStore('FILE_DATA');
        if (!store.indexNames.contains('timestamp')) {
          store.createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = (e) => { e.preventDefault(); resolve(null); };
      req.onblocked = () => resolve(null);
    } catch (e) {
      resolve(null);
    }
  });

  async function loadSaves() {
    Module.FS.mkdir(SAVES);
    Module.FS.mount(Module.FS.filesystems.IDBFS, {}, SAVES);
    const db = await savesDb;
    const idbfs = Module.FS.filesystems.IDBFS;
    if (db && idbfs.dbs && !idbfs.dbs[SAVES] && idbfs.DB_VERSION === 21 &&
        db.objectStoreNames.contains('FILE_DATA')) {
      idbfs.dbs[SAVES] = db;
    }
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
          followSavedLanguage();
        }
        resolve();
      });
    });
  }

  // Called by the game after every save it replaced: the saves go on to IndexedDB at once,
  // one write at a time; one asked for while another runs follows it.
  // A failure is said once, until a save gets through again.
  function persist() {
    if (!savesRead || tab.gone) { saveFailures++; return; }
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
        followSavedLanguage();
      }
      if (persistAgain) { persistAgain = false; persist(); }
      if (!persisting) for (const done of settled.splice(0)) done();
    });
  }
  // Resolves once no save is being written or waits to be.
  const settled = [];
  const savesSettled = () => new Promise((resolve) => {
    if (persisting) settled.push(resolve); else resolve();
  });

  // One tab plays at a time: each tab keeps its own copy of the saves and writes it whole, so
  // two at once would overwrite each other's progress. The tab that plays holds a Web Lock (or,
  // where there are none, answers a BroadcastChannel handshake); another tab shows a notice
  // with "Play here". Taking over asks the playing tab to write what it holds and stop; only
  // then does the new tab read the saves. A tab taken over stops its game and saves nothing
  // more; playing there again loads the page anew, reading what the other tab saved.
  const tab = (() => {
    const LOCK = 'velmoth-saves', TAKE = 'velmoth-take-over';
    const id = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const channel = window.BroadcastChannel ? new BroadcastChannel('velmoth-tabs') : null;
    const locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
    const state = { id, gone: false, playing: false, mode: locks ? 'locks' : channel ? 'channel' : 'none' };
    let note = null, releasedWaiter = null;

    function notice(text, more) {
      if (!note) {
        note = document.createElement('div');
        note.id = 'tabnote';
        note.setAttribute('role', 'dialog');
        document.body.appendChild(note);
      }
      note.textContent = '';
      const head = document.createElement('p');
      head.textContent = text;
      note.appendChild(head);
      if (more) {
        const p = document.createElement('p');
        p.className = 'more';
        p.textContent = more;
        note.appendChild(p);
      }
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = words.playHere;
      note.appendChild(b);
      note.style.display = 'flex';
      return new Promise((resolve) => b.addEventListener('click', resolve, { once: true }));
    }

    // This tab was taken over: its game stops, it saves nothing more, and it says so.
    async function goneAway() {
      if (state.gone) return;
      state.gone = true;
      state.playing = false;
      await savesSettled();
      if (started) {
        Module._velmoth_set_background(1);
        if (Module.pauseMainLoop) Module.pauseMainLoop();
      }
      if (channel) channel.postMessage({ type: 'released', id });
      await notice(words.otherTab, words.otherTabMore);
      // The player chose this tab: the page loads anew and takes over without asking again.
      try { sessionStorage.setItem(TAKE, '1'); } catch (e) { /* asked again, then */ }
      window.location.reload();
    }

    if (channel) {
      channel.onmessage = (e) => {
        const m = e.data || {};
        if (m.id === id) return;
        if (m.type === 'released' && releasedWaiter) releasedWaiter();
        if (!state.playing) return;
        if (m.type === 'taking') goneAway();
        else if (m.type === 'who') channel.postMessage({ type: 'playing', id });
        // Two tabs that started at once without locks: the later name gives way.
        else if (m.type === 'playing' && state.mode === 'channel' && m.id < id) goneAway();
      };
    }

    // Asks the playing tab to write its saves and stop; waits for its word (a tab frozen in
    // the background may never send it).
    function takeOver() {
      if (!channel) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(resolve, 2000);
        releasedWaiter = () => { clearTimeout(timer); releasedWaiter = null; resolve(); };
        channel.postMessage({ type: 'taking', id });
      });
    }

    function hold(options) {
      return new Promise((resolve) => {
        locks.request(LOCK, options, (lock) => {
          if (!lock) { resolve(false); return undefined; }
          resolve(true);
          // Held while this tab plays; let go as the page goes (a reload asks for it at once).
          return new Promise((release) => window.addEventListener('pagehide', release, { once: true }));
        }).catch(() => goneAway()); // stolen by a tab that plays now
      });
    }

    function askChannel() {
      return new Promise((resolve) => {
        let answered = false;
        const listen = (e) => { if (e.data && e.data.type === 'playing' && e.data.id !== id) answered = true; };
        channel.addEventListener('message', listen);
        channel.postMessage({ type: 'who', id });
        setTimeout(() => { channel.removeEventListener('message', listen); resolve(!answered); }, 300);
      });
    }

    // Resolves when this tab may read the saves and play.
    state.claim = async () => {
      if (state.mode === 'none') { state.playing = true; return; }
      // A tab just closed or reloaded may hold the lock for a moment longer.
      let free = false;
      for (let i = 0; i < (locks ? 20 : 1) && !free; i++) {
        if (i > 0) await new Promise((r) => setTimeout(r, 100));
        free = locks ? await hold({ ifAvailable: true }) : await askChannel();
      }
      let chosen = false;
      try {
        chosen = sessionStorage.getItem(TAKE) === '1';
        sessionStorage.removeItem(TAKE);
      } catch (e) { /* no session storage: ask */ }
      if (!free) {
        if (!chosen) {
          await notice(words.otherTab);
          note.style.display = 'none';
        }
        if (locks) await hold({ steal: true });
        await takeOver();
      }
      state.playing = true;
      if (channel) channel.postMessage({ type: 'playing', id });
    };
    return state;
  })();

  function readLog(path) {
    try {
      return Module.FS.readFile(path, { encoding: 'utf8' }).split('\n').filter((l) => l.length > 0);
    } catch (e) {
      return [];
    }
  }

  // Browsers start audio only after a gesture; the game's audio context is resumed on the
  // first one (touchend and pointerup count, touchstart does not). Music started before
  // plays on.
  function unlockAudio() {
    if (Module.velmothAudio) Module.velmothAudio.unlock();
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

  // Hidden is the phone's background; shown again, the foreground. A turned phone counts as
  // hidden too.
  let started = false;
  let inBackground = false;
  function setBackground(hidden) {
    const now = hidden || turned || tab.gone;
    if (!started || now === inBackground) return;
    inBackground = now;
    Module._velmoth_set_background(now ? 1 : 0);
  }
  document.addEventListener('visibilitychange', () => setBackground(document.hidden));
  window.addEventListener('pagehide', () => setBackground(true));
  window.addEventListener('pageshow', () => setBackground(document.hidden));

  // A phone held sideways: the portrait game would be a strip in the middle. A notice over
  // the bars asks to turn it, and the game is paused (as in the background) while it shows.
  // A desktop window or a tablet of that shape is left alone.
  function turnedPhone() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return coarse && vw > vh && Math.min(vw, vh) <= 600;
  }
  let turned = false;
  function followTurn() {
    const now = turnedPhone();
    if (turnNotice) turnNotice.style.display = now ? 'flex' : 'none';
    if (now === turned) return;
    turned = now;
    setBackground(document.hidden);
  }

  let laidOut = firstLayout;
  let drawn = drawnSize(firstLayout);
  let relayoutPending = false;
  function relayout() {
    relayoutPending = false;
    followTurn();
    const next = layout();
    const nextDrawn = drawnSize(next);
    if (next[0] !== laidOut[0] || next[1] !== laidOut[1]) placeBox(next);
    laidOut = next;
    if (!started || (nextDrawn[0] === drawn[0] && nextDrawn[1] === drawn[1])) return;
    drawn = nextDrawn;
    Module._velmoth_resize(nextDrawn[0], nextDrawn[1]);
  }
  function askRelayout() {
    if (!relayoutPending) { relayoutPending = true; requestAnimationFrame(relayout); }
  }
  followTurn();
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
    // Pictures decoded so far by the page's picture worker and by the page's own thread.
    pictureDecodes: () => ({ ...decodes }),
    // Whether the "Turn your phone" notice shows (the game is paused meanwhile).
    turned: () => turned,
    // Bytes of the title's files come so far, of all it needs before it can be touched.
    progress: () => ({ ...progress }),
    savesWritten: () => savesWritten,
    // Whether a save is being written to IndexedDB or waits to be.
    savesPending: () => persisting || persistAgain,
    // Whether this tab plays ('playing'), waits at the notice ('waiting') or was taken over.
    tab: () => (tab.gone ? 'taken' : tab.playing ? 'playing' : 'waiting'),
    tabMode: () => tab.mode,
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
    velmothArriving: arrivingForGame,
    velmothFirstFrame: () => {
      // Named in the browser's own traces: what follows is what a player sees run.
      if (performance.mark) performance.mark('velmoth-first-frame');
      // The canvas shows the same picture on the same pixels; the page's own goes after it.
      canvas.style.visibility = 'visible';
      splash.classList.add('over');
      firstFrameResolve();
    },
    velmothDecode: decodeAgain,
    // The drawn pixels (the box times the held ratio): SDL's canvas is exactly that.
    velmothCanvasSize: () => drawn,
    velmothPersist: persist,
    velmothTitleArriving: titleArriving,
    // Seconds the page's own splash picture has been on screen (the game's splash counts them).
    velmothSplashShown: () => Math.max(0, (performance.now() - splashShownAt) / 1000),
    // The game waits for a screen's pictures (1) or has them (0): the bar shows meanwhile.
    velmothWaiting: (waiting) => {
      if (!splash) return;
      splash.classList.toggle('waiting', waiting !== 0);
    },
    // The code, counted for the splash's bar as it comes; the same bytes compiled as they come.
    instantiateWasm: (imports, receive) => {
      (async () => {
        const res = counted(await fetchOk('velmoth.wasm', 'the game\'s code', { priority: 'high' }),
          Infinity);
        const result = WebAssembly.instantiateStreaming ?
          await WebAssembly.instantiateStreaming(res, imports) :
          await WebAssembly.instantiate(await res.arrayBuffer(), imports);
        receive(result.instance, result.module);
      })().catch((e) => {
        // Said on the page: emscripten's own loader leaves a failed download unsaid.
        failed(words.notStarted(navigator.onLine === false ? words.codeNotKept
          : words.codeNotDownloaded(e.message)));
        readyReject(e);
      });
      return {};
    },
    velmothFailed: (text) => failed(words.notStarted(text)),
    velmothEnded: (code) => {
      if (code !== 0) {
        const why = lastSaid.replace(/^velmoth: /, '');
        failed(started ? words.gameStopped(code) : words.notStarted(why || '(' + code + ')'));
      }
      if (!started) readyReject(new Error('the game did not start (' + code + ')'));
    },
    preRun: [function () {
      Module.addRunDependency('velmoth-start');
      Promise.all([tab.claim().then(loadSaves), loadFirstAssets(), loadLinks(), loadScript()])
        .then(([, , , scriptPath]) => {
          Module.arguments.push(...gameArguments(scriptPath));
          Module.removeRunDependency('velmoth-start');
        })
        .catch((e) => {
          failed(words.notStarted(e.message));
          readyReject(e);
        });
    }],
    // The game calls this once its loop runs.
    velmothStarted: () => {
      started = true;
      readyResolve();
      setBackground(document.hidden);
      askRelayout();
    },
    onAbort: (what) => {
      failed(words.stopped(what));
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
  // Registered once the game runs, has every streamed file and has put them aside: its install
  // takes them from there and fetches only the few files no script fetched (the page, its
  // scripts, the icons), which must not compete with the first frame. A visit that failed to start holds
  // nothing back (a new build may mend it).
  if (offlineable) {
    const visitLoaded = ready.then(() => allArrived, () => {});
    // The page, its scripts and its icon came with the page itself: taken from the browser's
    // own cache (no second download where it kept them) and put aside as well. The worker
    // keeps only copies whose digest is this build's.
    const pageFiles = () => Promise.all([[location.href, './'], ['velmoth-page.js'], ['velmoth.js'],
      ['icon-192.png']].map(async ([url, as = url]) => {
      if (!putAside) return;
      try {
        const res = await fetch(url, { cache: 'force-cache' });
        if (res.ok) await (await caches.open(visitCache)).put(new URL(as, location.href).href, res);
      } catch (e) {
        // The worker fetches it itself.
      }
    }));
    visitLoaded.then(() => Promise.all(asideWrites)).then(pageFiles).then(() => {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
        .then((registration) => {
          letNewBuildIn(registration, visitLoaded);
          return Promise.all([navigator.serviceWorker.ready, ready]);
        })
        .then(([registration]) => new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = (e) => resolve(e.data);
          putAside = false;
          registration.active.postMessage({ keep: usedFiles }, [channel.port2]);
        }))
        .then((answer) => offlineResolve(answer))
        .catch((e) => console.warn('velmoth: no offline play: ' + e.message));
    });
  }

  const script = document.createElement('script');
  script.src = 'velmoth.js';
  script.onerror = () => {
    failed(words.notStarted(words.pageNotDownloaded));
    readyReject(new Error('velmoth.js did not download'));
  };
  document.body.appendChild(script);
})();
