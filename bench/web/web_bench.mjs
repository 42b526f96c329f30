// The browser build measured in headless chromium on this machine, beside a bare SDL2 page
// (bench/web/bare_quads.c) drawing as many quads: load to the first splash frame, pictures
// ready before the splash ends, the longest frame after the first, the 95th-percentile busy
// play frame, the bytes of a first visit at 1x and -hd, and the wasm size.
// Usage (scripts/bench-web): node web_bench.mjs ROOT_WITH_SITE_AND_BARE OUT.json
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  audioStats, dump, hogMainThread, touchFrame, launch, markAudio, nodes, open, phone, serve, sleep, watchAudio,
} from '../../tests/web/lib.mjs';
import { TRACE_CATEGORIES, longTasks } from './trace.mjs';

const [root, outFile] = process.argv.slice(2);
const site = path.join(root, 'play/velmoth');
const server = await serve(root);
const browser = await launch();
const SPLASH_ENDS_S = 4.0; // the splash layer's own show time
const RUNS = 5;

const mean = (xs) => (xs.length ? xs.reduce((a, b) => a + b, 0) / xs.length : NaN);
const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
};

async function freshPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ ...phone, viewport: { ...phone.viewport, ...viewport } });
  return { context, page };
}

const bytesOf = (page) => page.evaluate(() => {
  const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return all.reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0);
});

const result = { machine: { cpus: os.cpus().length, cpu: os.cpus()[0].model, chromium: await browser.version(),
  loadAverageAtStart: os.loadavg()[0], pinnedTo: process.env.VELMOTH_BENCH_CORES || '' } };

// Load, pictures, first-visit bytes at -hd (390 x 844 at 3) and 1x (320 x 480 at 1).
for (const [name, viewport] of [['hd', {}], ['1x', { width: 320, height: 480, deviceScaleFactor: 1 }]]) {
  const loads = [], ready = [], bytes = [];
  let hd;
  for (let i = 0; i < RUNS; i++) {
    const { context, page } = await freshPage(viewport);
    await open(page, server.url, '?mute=1&seed=1');
    await page.waitForFunction(() => window.velmoth.firstFrameAt() !== undefined &&
      window.velmoth.picturesReadyAt() !== undefined, { timeout: 20000 });
    const t = await page.evaluate(() => ({ first: window.velmoth.firstFrameAt(),
      pictures: window.velmoth.picturesReadyAt(), hd: window.velmoth.hd }));
    hd = t.hd;
    loads.push(t.first);
    ready.push((t.pictures - t.first) / 1000);
    await sleep(500); // late requests (the service worker's own) settle
    bytes.push(await bytesOf(page));
    await context.close();
  }
  result[name] = { hd, loadToFirstFrameMs: loads, picturesReadyAfterFirstFrameS: ready,
    firstVisitBytes: Math.max(...bytes), splashEndsS: SPLASH_ENDS_S };
}

// A whole start and a busy play: title, Arcade, Time Attack, a dig every 0.25 s.
{
  let script = '5 tap-frame btnArcade_OFF\n5.5 tap-frame btnTimeAttack_OFF\n';
  for (let t = 9.5; t < 40; t += 0.25) script += t.toFixed(2) + ' key ' + (Math.floor(t * 4) % 7 === 3 ? 'left' : 'down') + '\n';
  fs.writeFileSync(path.join(site, 'testdata', 'bench-play.txt'), script);
  const { context, page } = await freshPage({});
  await open(page, server.url, '?mute=1&seed=4&script=testdata/bench-play.txt');
  await page.waitForFunction(() => JSON.parse(window.velmoth.dump()).time > 12, { timeout: 60000 });
  const from = await page.evaluate(() => window.velmoth.frameTimes().length);
  // The game's renderer calls (runs of quads with one picture and blend) and quads a frame,
  // read a few times a second through the busy play.
  const calls = [], drawn = [];
  const deadline = Date.now() + 60000;
  while (await page.evaluate(() => JSON.parse(window.velmoth.dump()).time <= 24)) {
    if (Date.now() > deadline) throw new Error('the busy play did not reach 24 s');
    const [b, q] = await page.evaluate(() => [Module._velmoth_frame_batches(), Module._velmoth_frame_quads()]);
    calls.push(b);
    drawn.push(q);
    await sleep(300);
  }
  const all = await page.evaluate(() => window.velmoth.frameTimes());
  const busy = all.slice(from);
  const d = await dump(page);
  let quads = 0;
  for (const { node, visible } of nodes(d.scene)) {
    if (!visible) continue;
    if (node.text !== undefined) quads += [...node.text].length;
    else if (node.frame !== undefined) quads += 1;
  }
  result.play = { frames: all.length, longestAfterFirstMs: Math.max(...all.slice(1)),
    firstFrameMs: all[0], busyFrames: busy.length, busyP95Ms: pct(busy, 95), busyP50Ms: pct(busy, 50),
    busyMeanMs: mean(busy), quadsInScene: quads, rendererCallsP50: pct(calls, 50), quadsDrawnP50: pct(drawn, 50) };
  await context.close();

  const bare = await freshPage({});
  await bare.page.goto(server.url.replace(/play\/velmoth\/$/, '') + 'bare/bare.html?quads=' + quads + '&w=390&h=585',
    { waitUntil: 'load' });
  await bare.page.waitForFunction(() => window.Module && window.Module._bare_frame_count &&
    window.Module._bare_frame_count() > 60 * 13, { timeout: 120000 });
  const bt = await bare.page.evaluate(() => window.bare.times());
  result.bare = { firstFrameAt: await bare.page.evaluate(() => window.Module.bareFirstFrameAt) };
  const bareBusy = bt.slice(60 * 2);
  Object.assign(result.bare, { frames: bt.length, p95Ms: pct(bareBusy, 95), p50Ms: pct(bareBusy, 50),
    meanMs: mean(bareBusy), quads });
  await bare.context.close();

  // The main thread's tasks after the first frame, each page in a trace of its own run (tracing
  // slows the frames timed above): the longest task, and the longest of the page's own work
  // (a task less the browser's Commit, which on software GL passes 16 ms on the bare page too).
  const traced = async (url, firstFrameMark, done) => {
    const t = await freshPage({});
    await t.page.tracing.start({ categories: TRACE_CATEGORIES });
    await t.page.goto(url, { waitUntil: 'load' });
    await t.page.waitForFunction(done, { timeout: 120000, polling: 500 });
    const buffer = await t.page.tracing.stop();
    await t.context.close();
    return longTasks(JSON.parse(Buffer.from(buffer).toString()).traceEvents, { after: firstFrameMark, overMs: 16 });
  };
  result.tasks = {
    game: await traced(server.url + '?mute=1&seed=4&script=testdata/bench-play.txt', 'velmoth-first-frame',
      () => window.Module && window.Module._velmoth_dump && JSON.parse(window.velmoth.dump()).time > 24),
    bare: await traced(server.url.replace(/play\/velmoth\/$/, '') + 'bare/bare.html?quads=' + quads + '&w=390&h=585',
      'bare-first-frame', () => window.Module && window.Module._bare_frame_count &&
        window.Module._bare_frame_count() > 60 * 13),
  };

  // With sound on: the sounds stream in and are loaded by the game as they arrive. A browser
  // that allows sound without a first touch, or the page's audio would never start.
  {
    const loud = await launch(['--autoplay-policy=no-user-gesture-required']);
    const c2 = await loud.createBrowserContext();
    const p2 = await c2.newPage();
    await p2.emulate(phone);
    await watchAudio(p2);
    await open(p2, server.url, '?seed=4&script=testdata/bench-play.txt');
    await p2.waitForFunction(() => JSON.parse(window.velmoth.dump()).time > 12, { timeout: 120000 });
    const withSound = await p2.evaluate(() => window.velmoth.frameTimes());
    result.play.longestAfterFirstWithSoundMs = Math.max(...withSound.slice(1));
    result.play.framesWithSound = withSound.length;
    // The speakers through 6 s of play, then 6 s more with the main thread blocked 100 ms
    // every second: the longest silence in the output and the nodes the page made.
    await markAudio(p2);
    await sleep(6000);
    const quiet = await audioStats(p2);
    await markAudio(p2);
    await hogMainThread(p2, 100, 1000);
    await sleep(6000);
    const hogged = await audioStats(p2);
    result.audio = { rate: hogged.rate, nodes: hogged.nodes, longestSilenceMs: quiet.longestSilenceMs,
      longestSilenceHoggedMs: hogged.longestSilenceMs, peak: hogged.peak };
    await loud.close();
  }
}

// The first visit on a phone's network, as the web's own tools model a mid-range phone (1.6
// Mbps down, 750 kbps up, 150 ms round trip, the CPU slowed 4x, through the DevTools
// protocol), and unthrottled: when the page's own splash picture and its bar show, when the
// title can be touched, when a run can be played (Arcade, Time Attack, the down button shown),
// the bytes on the wire before the title and for the whole visit. One fresh profile each.
const PROFILES = {
  slow: { network: { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) },
    cpu: 4 },
  unthrottled: null,
};
async function firstVisit(profile) {
  const { context, page } = await freshPage({});
  const cdp = await page.createCDPSession();
  if (profile) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', profile.network);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
  }
  // Seen by the page itself: the splash picture with its bar, then the title in the dump.
  await page.evaluateOnNewDocument(() => {
    const seen = {};
    window.velmothSeen = seen;
    const look = () => {
      const pic = document.getElementById('splash-picture');
      const bar = document.getElementById('progress');
      if (seen.splash === undefined && pic && pic.complete && pic.naturalWidth > 0 && bar &&
          getComputedStyle(bar).display !== 'none') seen.splash = performance.now();
      const m = window.Module;
      if (seen.title === undefined && m && m.calledRun && m._velmoth_dump) {
        try {
          const d = JSON.parse(m.UTF8ToString(m._velmoth_dump()));
          if (d.scene && d.scene.children.some((c) => c.class === 'TitleLayer')) seen.title = performance.now();
        } catch (e) { /* not running yet */ }
      }
      if (seen.title === undefined) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  const t0 = Date.now();
  await page.goto(server.url + '?mute=1&seed=7', { waitUntil: 'domcontentloaded', timeout: 180000 });
  await page.waitForFunction(() => window.velmothSeen.title !== undefined, { timeout: 180000, polling: 200 });
  const out = await page.evaluate(() => {
    const t = window.velmothSeen.title;
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return { splashMs: window.velmothSeen.splash, titleMs: t, firstFrameMs: window.velmoth.firstFrameAt(),
      bytesBeforeTitle: entries.filter((e) => e.responseEnd <= t).reduce((n, e) => n + (e.transferSize || 0), 0) };
  });
  // A run: Arcade, Time Attack, until the play scene shows its down button.
  const runFrom = await page.evaluate(() => performance.now());
  await touchFrame(page, 'btnArcade_OFF');
  await touchFrame(page, 'btnTimeAttack_OFF');
  await page.waitForFunction(() => {
    const d = JSON.parse(window.velmoth.dump());
    const walk = (n) => n.frame === 'btnDown_OFF' || (n.children || []).some(walk);
    return d.scene && walk(d.scene);
  }, { timeout: 180000, polling: 100 });
  out.playMs = await page.evaluate(() => performance.now());
  out.runAskedAtMs = runFrom;
  // The rest of the visit: every file fetched (or three minutes).
  await page.waitForFunction(() => window.velmoth.picturesReadyAt() !== undefined, { timeout: 180000, polling: 500 })
    .catch(() => { out.notAllArrived = true; });
  await sleep(1000);
  out.visitBytes = await bytesOf(page);
  out.files = await page.evaluate(() => performance.getEntriesByType('resource')
    .map((e) => [e.name.replace(/^.*\/velmoth\//, ''), e.transferSize, Math.round(e.startTime), Math.round(e.responseEnd)]));
  out.wallS = (Date.now() - t0) / 1000;
  await context.close();
  return out;
}
result.firstVisit = {};
for (const [name, profile] of Object.entries(PROFILES)) result.firstVisit[name] = await firstVisit(profile);
// The largest file the slow first visit fetched but the code, as sent; and the largest file of
// the site a visit of this set may fetch (the other language's, or when the game asks).
{
  const fetched = result.firstVisit.slow.files.filter(([n]) => !/velmoth\.wasm$/.test(n))
    .sort((a, b) => b[1] - a[1]);
  result.largestFetched = fetched.length ? { name: fetched[0][0].split('?')[0], bytes: fetched[0][1] } : null;
  const sent = (f) => Math.min(...['', '.br'].map((x) => (fs.existsSync(f + x) ? fs.statSync(f + x).size : Infinity)));
  let largest = ['', 0];
  const adir = path.join(site, 'assets');
  for (const n of fs.readdirSync(adir)) {
    if (/\.(br|gz)$/.test(n) || fs.lstatSync(path.join(adir, n)).isDirectory()) continue;
    if (n === 'start-1x.pack' || /-hd\./.test(n) === false && fs.existsSync(path.join(adir, n.replace(/\.(\w+)$/, '-hd.$1')))) continue;
    const b = sent(path.join(adir, n));
    if (b > largest[1]) largest = [n, b];
  }
  result.largestFile = { name: largest[0], bytes: largest[1] };
  // The music as it streams: the parts music.json names, their bytes and the largest.
  const list = JSON.parse(fs.readFileSync(path.join(adir, 'music.json'), 'utf8'));
  const parts = Object.values(list.tracks).flat().map((p) => fs.statSync(path.join(adir, p.file)).size);
  result.music = { tracks: Object.keys(list.tracks).length, parts: parts.length,
    bytes: parts.reduce((a, b) => a + b, 0), largestPartBytes: Math.max(...parts) };
}

const wasm = fs.readFileSync(path.join(site, 'velmoth.wasm'));
const js = fs.readFileSync(path.join(site, 'velmoth.js'));
result.size = { wasmBytes: wasm.length, wasmGzipBytes: zlib.gzipSync(wasm, { level: 9 }).length,
  jsBytes: js.length, jsGzipBytes: zlib.gzipSync(js, { level: 9 }).length };

result.machine.loadAverageAtEnd = os.loadavg()[0];
await browser.close();
await server.stop();
fs.writeFileSync(outFile, JSON.stringify(result, null, 2) + '\n');
console.log(JSON.stringify(result));
