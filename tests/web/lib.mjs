// What the browser tests share: the site served by scripts/serve-web from a sub-path of a
// scratch folder, Debian's chromium through puppeteer-core as a phone, and reading the game
// through window.velmoth.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const siteDir = process.env.VELMOTH_WEB_SITE || path.join(repo, 'build-web', 'site');
export const chromium = process.env.VELMOTH_CHROMIUM || '/usr/bin/chromium';
// The path the site is served under: any sub-path must work.
export const SUB = '/play/velmoth/';

export const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0 Mobile Safari/537.36',
};

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A scratch root holding the site (linked) under SUB, with a testdata/ folder for scripts.
export function makeRoot() {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) {
    throw new Error('no site in ' + siteDir + ': scripts/build-web makes it');
  }
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'velmoth-web-'));
  const site = path.join(root, SUB);
  fs.mkdirSync(path.join(site, 'testdata'), { recursive: true });
  for (const name of fs.readdirSync(siteDir)) {
    fs.symlinkSync(path.join(siteDir, name), path.join(site, name));
  }
  return { root, site, writeData: (name, text) => fs.writeFileSync(path.join(site, 'testdata', name), text) };
}

// scripts/serve-web on a free port of 127.0.0.1; resolves to { url, stop, requests }, where
// requests() lists the paths the server was asked for (with `log`, else none).
export function serve(root, port = 0, { log = false } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(repo, 'scripts/serve-web'), String(port), '--dir', root],
      { env: { ...process.env, VELMOTH_WEB_QUIET: log ? '0' : '1' }, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const asked = [];
    let logTail = '';
    child.stderr.on('data', (d) => {
      const lines = (logTail + d).split('\n');
      logTail = lines.pop();
      for (const l of lines) {
        const m = l.match(/"GET (\S+) HTTP/);
        if (m) asked.push(decodeURIComponent(m[1].replace(/\?.*$/, '')));
      }
    });
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) {
        resolve({
          port: Number(m[1]),
          url: 'http://127.0.0.1:' + m[1] + SUB,
          requests: () => asked.slice(),
          stop: () => new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', () => done());
            child.kill('SIGTERM');
          }),
        });
      }
    });
    child.stderr.on('data', (d) => { out += d; });
    child.once('exit', (code) => reject(new Error('serve-web ended (' + code + '): ' + out)));
  });
}

export async function launch(extraArgs = []) {
  if (!fs.existsSync(chromium)) throw new Error('no chromium at ' + chromium);
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--no-first-run',
      '--no-default-browser-check', '--disable-background-timer-throttling', ...extraArgs],
  });
}

// A phone page that records every console error and page error into `errors`.
export async function phonePage(context, errors) {
  const page = await context.newPage();
  await page.emulate(phone);
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text() + ' @ ' + JSON.stringify(m.location()));
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  return page;
}

export async function open(page, url, query = '') {
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
  await page.evaluate(() => window.velmoth.ready);
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.velmoth.dump()));
}

// Depth-first, with whether each node and all its ancestors are visible.
export function* nodes(node, visible = true) {
  const v = visible && node.visible !== false;
  yield { node, visible: v };
  for (const c of node.children || []) yield* nodes(c, v);
}

export function layerNames(d) {
  return (d.scene.children || []).map((c) => c.class);
}

export function findFrame(d, frame) {
  for (const { node, visible } of nodes(d.scene)) if (visible && node.frame === frame) return node;
  return null;
}

export function texts(d) {
  const out = [];
  for (const { node, visible } of nodes(d.scene)) if (visible && node.text !== undefined) out.push(node.text);
  return out;
}

// Polls the dump until `test` holds; fails with the last scene's layers.
export async function waitFor(page, test, what, timeout = 15000) {
  const end = Date.now() + timeout;
  let d;
  while (Date.now() < end) {
    d = await dump(page);
    if (test(d)) return d;
    await sleep(100);
  }
  throw new Error('waited ' + timeout + ' ms for ' + what + '; layers: ' + (d ? layerNames(d) : '?'));
}

// Where the game's view lies on the page, in CSS pixels, and its design height: the scene on
// screen is 320 points wide and as tall as it was built (its centre is half that height up),
// shown at its own shape inside the canvas.
export async function viewBox(page) {
  return page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    const scene = JSON.parse(window.velmoth.dump()).scene;
    const h = 2 * scene.worldY;
    const s = Math.min(b.width / 320, b.height / h);
    return { left: b.left + (b.width - 320 * s) / 2, top: b.top + (b.height - h * s) / 2,
      w: 320 * s, h: h * s, designHeight: h };
  });
}

// The design height of a dump's scene (320 points wide, 480 to 720 high).
export const designHeight = (d) => 2 * d.scene.worldY;

// Design points (y up) to the page's CSS pixels, over the view as laid out.
export async function toPage(page, x, y) {
  const v = await viewBox(page);
  const s = v.w / 320;
  return { x: v.left + x * s, y: v.top + (v.designHeight - y) * s };
}

// Touches the visible button showing `frame` with one finger.
export async function touchFrame(page, frame) {
  const d = await waitFor(page, (dd) => findFrame(dd, frame), 'a button showing ' + frame);
  const n = findFrame(d, frame);
  const p = await toPage(page, n.worldX, n.worldY);
  await page.touchscreen.tap(p.x, p.y);
  return n;
}

export async function touchAt(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// The word-find board as a dump shows it: tiles are CustomSprites tagged 10 x + y showing
// "word%03d", the question row those tagged 2000 + i showing "h%03d".
export function wordBoard(d) {
  const tiles = new Map();
  const row = new Map();
  for (const { node, visible } of nodes(d.scene)) {
    if (!visible || node.class !== 'CustomSprite') continue;
    let m;
    if (node.tag >= 0 && node.tag < 100 && (m = /^word(\d{3})/.exec(node.frame || ''))) {
      tiles.set(node.tag, { code: m[1], x: node.worldX, y: node.worldY });
    } else if (node.tag >= 2000 && node.tag < 2100 && (m = /^h(\d{3})$/.exec(node.frame || ''))) {
      row.set(node.tag - 2000, m[1]);
    }
  }
  const answer = [...row.entries()].sort((a, b) => a[0] - b[0]).map((e) => e[1]);
  return { tiles, answer };
}

// Tiles of orthogonally adjacent, distinct cells spelling the answer, in order; null if none.
export function wordPath(board) {
  const path = [];
  const walk = (tag) => {
    const tile = board.tiles.get(tag);
    if (!tile || tile.code !== board.answer[path.length] || path.includes(tag)) return false;
    path.push(tag);
    if (path.length === board.answer.length) return true;
    for (const next of [tag + 1, tag + 10, tag - 10, tag - 1]) if (walk(next)) return true;
    path.pop();
    return false;
  };
  if (board.answer.length === 0) return null;
  for (const tag of board.tiles.keys()) if (walk(tag)) return path.map((t) => board.tiles.get(t));
  return null;
}

// Drags one finger through the design points of `path`.
export async function traceBy(page, path) {
  let p = await toPage(page, path[0].x, path[0].y);
  await page.touchscreen.touchStart(p.x, p.y);
  for (const c of path.slice(1)) {
    p = await toPage(page, c.x, c.y);
    await page.touchscreen.touchMove(p.x, p.y);
  }
  await page.touchscreen.touchEnd();
}

// The visible label at a design point (to a tenth of a point), or null.
export function labelAt(d, x, y) {
  for (const { node, visible } of nodes(d.scene)) {
    if (visible && node.text !== undefined && Math.abs(node.worldX - x) < 0.1 &&
        Math.abs(node.worldY - y) < 0.1) return node.text;
  }
  return null;
}

// Watches the page's sound from its start: every audio context and node the page makes (by
// type), and what reaches the speakers, through an analyser tapped beside the destination and
// read every 20 ms: the loudest sample and the longest run of silence in each read. A read
// holds the last 32768 samples (0.68 s at 48 kHz), so reads even 0.2 s apart see every
// moment, and a gap of up to half a second lies wholly within one of them. Call before open().
export async function watchAudio(page) {
  await page.evaluateOnNewDocument(() => {
    const w = { contexts: 0, nodes: {}, reads: 0, peak: 0, longestSilence: 0, rate: 0, since: 0 };
    window.velmothWatch = w;
    const note = (type) => { w.nodes[type] = (w.nodes[type] || 0) + 1; };
    const Base = window.BaseAudioContext || window.AudioContext || window.webkitAudioContext;
    if (!Base) return;
    for (const name of Object.getOwnPropertyNames(Base.prototype)) {
      if (!/^create/.test(name) || typeof Base.prototype[name] !== 'function') continue;
      const made = Base.prototype[name];
      Base.prototype[name] = function (...args) {
        const node = made.apply(this, args);
        if (node instanceof AudioNode) note(node.constructor.name);
        return node;
      };
    }
    for (const name of ['AudioWorkletNode', 'ScriptProcessorNode']) {
      const Real = window[name];
      if (Real) window[name] = new Proxy(Real, { construct: (T, a, nt) => { note(name); return Reflect.construct(T, a, nt); } });
    }
    const taps = new Map();
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (dest, ...rest) {
      const out = connect.call(this, dest, ...rest);
      const ctx = this.context;
      if (dest === ctx.destination) {
        let tap = taps.get(ctx);
        if (!tap) {
          tap = { analyser: ctx.createAnalyser(), data: null };
          tap.analyser.fftSize = 32768;
          tap.data = new Float32Array(tap.analyser.fftSize);
          const mute = ctx.createGain();
          mute.gain.value = 0;
          connect.call(tap.analyser, mute);
          connect.call(mute, ctx.destination);
          taps.set(ctx, tap);
          w.contexts++;
          w.rate = ctx.sampleRate;
        }
        connect.call(this, tap.analyser);
      }
      return out;
    };
    setInterval(() => {
      for (const [ctx, tap] of taps) {
        if (ctx.state !== 'running') continue;
        tap.analyser.getFloatTimeDomainData(tap.data);
        let run = 0, longest = 0, peak = 0;
        for (const v of tap.data) {
          const a = Math.abs(v);
          if (a > peak) peak = a;
          run = a < 1e-5 ? run + 1 : 0;
          if (run > longest) longest = run;
        }
        w.reads++;
        w.last = peak;
        const now = performance.now();
        if (w.lastRead && now >= w.since) w.maxGap = Math.max(w.maxGap || 0, now - w.lastRead);
        w.lastRead = now;
        if (performance.now() >= w.since) {
          w.peak = Math.max(w.peak, peak);
          w.longestSilence = Math.max(w.longestSilence, longest);
        }
      }
    }, 20);
    // The last 32768 samples that reached the speakers, now, with the clock they end at.
    w.capture = () => {
      for (const [ctx, tap] of taps) {
        const data = new Float32Array(tap.analyser.fftSize);
        tap.analyser.getFloatTimeDomainData(data);
        return { data, time: ctx.currentTime, rate: ctx.sampleRate };
      }
      return null;
    };
    // Starts a new measure: reads from `afterMs` on count.
    w.mark = (afterMs = 0) => {
      w.peak = 0; w.longestSilence = 0; w.maxGap = 0; w.since = performance.now() + afterMs;
    };
  });
}

// What watchAudio saw: contexts, nodes made by type, the device's rate, the last read's peak,
// and since the last mark the loudest sample, the longest silence in ms and the longest wait
// between reads (under a read's length, every moment was seen).
export async function audioStats(page) {
  return page.evaluate(() => {
    const w = window.velmothWatch;
    return { contexts: w.contexts, nodes: { ...w.nodes }, rate: w.rate, reads: w.reads, last: w.last || 0,
      // The longest wait between two reads, and how much one read holds.
      maxGapMs: w.maxGap || 0, windowMs: w.rate ? (32768 / w.rate) * 1000 : 0,
      peak: w.peak, longestSilenceMs: w.rate ? (w.longestSilence / w.rate) * 1000 : 0 };
  });
}

export async function markAudio(page, afterMs = 0) {
  await page.evaluate((a) => window.velmothWatch.mark(a), afterMs);
}

// Blocks the page's main thread for `ms` every `everyMs`, as a slow phone's frames do.
export async function hogMainThread(page, ms, everyMs) {
  await page.evaluate((busy, every) => {
    window.velmothHog = setInterval(() => {
      const end = performance.now() + busy;
      while (performance.now() < end) { /* busy */ }
    }, every);
  }, ms, everyMs);
}

// The site served from a fresh scratch folder and one browser, for the whole of a test file: set
// up before its first test and torn down after its last. Tests read `site.root`, `site.server`
// and `site.browser`; one that stops the server itself sets `site.server` to null.
export function siteFixture({ launchArgs = [], serveOptions } = {}) {
  const site = { root: null, server: null, browser: null };
  before(async () => {
    site.root = makeRoot();
    site.server = await serve(site.root.root, 0, serveOptions);
    site.browser = await launch(launchArgs);
  });
  after(async () => {
    if (site.browser) await site.browser.close();
    if (site.server) await site.server.stop();
    if (site.root) fs.rmSync(site.root.root, { recursive: true, force: true });
  });
  return site;
}

// The site's streamed tracks: name -> [{ file, lead, length }], at `rate`.
export const musicList = () => JSON.parse(fs.readFileSync(path.join(siteDir, 'assets', 'music.json'), 'utf8'));
// The whole track as the desktop build plays it, from the bake the site was made from.
export const wholeTrack = (file) => fs.readFileSync(path.join(siteDir, '..', 'native', 'assets', file)).toString('base64');

// Compares the track's parts, joined as the page plays them, with the whole track decoded at
// once, on either side of every join and of the loop's seam: each side must line up at no
// offset, within the encoder's own noise, with no silence and no step larger than the music
// makes around it.
export async function checkJoins(page, name, lengths, whole) {
  return page.evaluate(async (name, lengths, whole) => {
    const a = window.Module.velmothAudio;
    const ctx = a.context();
    const bytes = Uint8Array.from(atob(whole), (c) => c.charCodeAt(0)).buffer;
    const gapless = a.gapless(bytes);
    const decoded = await ctx.decodeAudioData(bytes.slice(0));
    const own = a.loopPoints(decoded, gapless);
    const r = decoded.sampleRate;
    const ref = decoded.getChannelData(0).subarray(Math.round(own.loopStart * r), Math.round(own.loopEnd * r));
    const got = a.trackSamples(name);
    const n = got.length, win = Math.round(0.01 * r);
    const at = (d, i) => d[((i % n) + n) % n];
    const joins = [];
    let j = 0;
    for (const len of lengths) {
      j += Math.round((len * r) / 44100);
      const sides = [];
      for (const [from, to] of [[j - win, j], [j, j + win]]) {
        let best = null, sig = 0;
        for (let i = from; i < to; i++) sig += at(ref, i) ** 2;
        for (let lag = -3; lag <= 3; lag++) {
          let e = 0;
          for (let i = from; i < to; i++) e += (at(got, i) - at(ref, i + lag)) ** 2;
          if (!best || e < best.e) best = { lag, e };
        }
        let e0 = 0;
        for (let i = from; i < to; i++) e0 += (at(got, i) - at(ref, i)) ** 2;
        sides.push({ lag: best.lag, err: Math.sqrt(e0 / win), rms: Math.sqrt(sig / win) });
      }
      let run = 0, silent = 0, step = 0;
      for (let i = j - win; i < j + win; i++) {
        run = Math.abs(at(got, i)) < 1e-4 ? run + 1 : 0;
        silent = Math.max(silent, run);
        if (i !== j) step = Math.max(step, Math.abs(at(got, i) - at(got, i - 1)));
      }
      joins.push({ at: j / r, sides, silentMs: (silent / r) * 1000, seamStep: Math.abs(at(got, j) - at(got, j - 1)), step });
    }
    return { samples: n, whole: ref.length, rate: r, joins };
  }, name, lengths, whole);
}

// Fails unless every join of checkJoins' answer is clean.
export function assertJoins(c) {
  assert.equal(c.samples, c.whole, 'the parts hold ' + c.samples + ' samples, the whole track ' + c.whole);
  for (const j of c.joins) {
    const what = 'at ' + j.at.toFixed(3) + ' s: ' + JSON.stringify(j);
    for (const side of j.sides) {
      assert.equal(side.lag, 0, 'the parts are out of line with the track ' + what);
      assert.ok(side.err < 0.1 * side.rms + 1e-3, 'the parts differ from the track ' + what);
    }
    assert.ok(j.silentMs < 1, 'a silence ' + what);
    assert.ok(j.seamStep <= 2 * j.step, 'a click ' + what);
  }
}
