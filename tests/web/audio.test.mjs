// The game's sound in the browser: Web Audio's own nodes play it, so a main thread blocked for
// 100 ms every second (a slow phone's frames) never leaves the speakers without music; no
// ScriptProcessor is ever made; the music streams in parts that join and loop on their own
// samples (the encoder's delay and padding left out) and starts before its last part is in;
// the sound switch silences it and brings it back, a hidden page pauses it where it was, and
// each screen plays its own track; a part that cannot be fetched is left out and a damaged
// list of parts leaves the game without music, said once; a track held back until asked for
// streams when it first plays. The browser is told to allow sound
// without a first touch, as a phone allows it after one.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import {
  assertJoins, audioStats, checkJoins, findFrame, hogMainThread, layerNames, markAudio, musicList, open, phone, phonePage, siteFixture,
  sleep, touchFrame, waitFor, watchAudio, wholeTrack,
} from './lib.mjs';

const errors = [];
const site = siteFixture({ launchArgs: ['--autoplay-policy=no-user-gesture-required'] });

// Waits until the speakers are loud (or silent) in every read for `ms`.
async function waitForOutput(page, loud, what, ms = 800) {
  const end = Date.now() + 15000;
  let since = null, s;
  while (Date.now() < end) {
    s = await audioStats(page);
    if ((s.last > 0.001) === loud) {
      if (since === null) since = Date.now();
      if (Date.now() - since >= ms) return;
    } else {
      since = null;
    }
    await sleep(50);
  }
  throw new Error('waited 15 s for ' + what + '; last peak ' + (s ? s.last.toFixed(4) : '?'));
}

const musicState = (page) => page.evaluate(() => window.Module.velmothAudio.state().music);

// Plays the music from a second before `joinSeconds` (a join of two parts, or the track's end:
// the loop) and compares what reached the speakers over the half second around it with the
// track's own samples at the music's volume: sample for sample, wherever they line up.
async function heardAcross(page, name, joinSeconds) {
  return page.evaluate(async (name, joinSeconds) => {
    const a = window.Module.velmothAudio;
    const ctx = a.context();
    const r = ctx.sampleRate;
    const ref = a.trackSamples(name);
    const n = ref.length;
    a.seekMusic(joinSeconds - 1);
    const t0 = ctx.currentTime;
    // The chain goes on a moment after the jump; wait until the join lies a little behind.
    while (ctx.currentTime < t0 + 1.25) await new Promise((res) => setTimeout(res, 5));
    const cap = window.velmothWatch.capture();
    const g = a.state().musicVolume;
    const L = Math.round(0.5 * r), from = cap.data.length - L;
    // Where the window's first compared sample should be in the track, give or take.
    const guess = Math.round((joinSeconds - 1) * r + (cap.time - t0 - 0.05) * r) - L;
    const tol = 1e-4;
    let best = null;
    for (let o = guess - Math.round(0.25 * r); o <= guess + Math.round(0.25 * r); o++) {
      let worst = 0;
      for (let i = 0; i < L && worst <= tol; i++) {
        worst = Math.max(worst, Math.abs(cap.data[from + i] - g * ref[(((o + i) % n) + n) % n]));
      }
      if (!best || worst < best.worst) best = { o, worst };
      if (worst <= tol) break;
    }
    let peak = 0;
    for (let i = from; i < cap.data.length; i++) peak = Math.max(peak, Math.abs(cap.data[i]));
    const join = Math.round(joinSeconds * r) % n;
    const startAt = ((best.o % n) + n) % n;
    // How far into the compared window the join lies (seconds).
    const into = (((join - startAt) % n) + n) % n / r;
    return { worst: best.worst, into, windowS: L / r, peak, volume: g };
  }, name, joinSeconds);
}

describe('the sound in the browser', () => {
  let context, page;
  before(async () => {
    context = await site.browser.createBrowserContext();
    page = await phonePage(context, errors);
    await watchAudio(page);
    await open(page, site.server.url, '?seed=2&epoch=1800000000');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
    await waitForOutput(page, true, 'the title music', 1000);
  });
  after(async () => { if (context) await context.close(); });

  it('keeps the music going through a main thread blocked 100 ms every second, with no ScriptProcessor', async () => {
    await markAudio(page);
    await hogMainThread(page, 100, 1000);
    await sleep(6000);
    await page.evaluate(() => clearInterval(window.velmothHog));
    const s = await audioStats(page);
    assert.equal(s.contexts, 1, 'one audio context');
    assert.equal(s.nodes.ScriptProcessorNode || 0, 0, 'a ScriptProcessor was made: ' + JSON.stringify(s.nodes));
    assert.equal(s.nodes.AudioWorkletNode || 0, 0, 'an AudioWorklet node was made');
    assert.ok(s.nodes.AudioBufferSourceNode >= 1 && s.nodes.GainNode >= 2, JSON.stringify(s.nodes));
    assert.ok(s.maxGapMs > 0 && s.maxGapMs < s.windowMs - 50,
      'reads ' + s.maxGapMs.toFixed(0) + ' ms apart, each holding ' + s.windowMs.toFixed(0) + ' ms: moments went unseen');
    assert.ok(s.peak > 0.01, 'the music was not heard (peak ' + s.peak + ')');
    // The track's own quietest stretch is far shorter; a buffer the browser went without
    // shows as a whole block of zeros.
    assert.ok(s.longestSilenceMs < 3, 'the music dropped out for ' + s.longestSilenceMs.toFixed(1) + ' ms');
  });

  it('plays the music in parts joined on their own samples, as the whole track, across every join and the loop', async () => {
    const parts = musicList().tracks['bgm_title.mp3'];
    assert.ok(parts.length >= 3, 'the title music is not in parts: ' + JSON.stringify(parts));
    await page.waitForFunction(() => window.Module.velmothAudio.state().music.parts.every((p) => p === 'ready'),
      { timeout: 20000 });
    const m = await musicState(page);
    assert.equal(m.name, 'bgm_title.mp3');
    const lengths = parts.map((p) => p.length);
    // The title music is 64 bars' worth of exactly 64.000 s.
    assert.equal(lengths.reduce((x, y) => x + y, 0), 64 * 44100);
    assert.ok(Math.abs(m.duration - 64) < 1e-6, 'the track plays ' + m.duration + ' s');
    assertJoins(await checkJoins(page, 'bgm_title.mp3', lengths, wholeTrack('bgm_title.mp3')));
  });

  it('sends the speakers every sample across a join and across the loop, at the music\'s volume', async () => {
    const parts = musicList().tracks['bgm_title.mp3'];
    const firstJoin = parts[0].length / 44100;
    const log = await page.evaluate(() => window.velmoth.audioLog());
    const volume = Number(log.filter((l) => l.startsWith('music-volume ')).pop().split(' ')[1]);
    for (const at of [64, firstJoin]) {
      let h;
      // The join must lie inside the window read; a page slow to read it tries again.
      for (let tries = 0; tries < 3; tries++) {
        h = await heardAcross(page, 'bgm_title.mp3', at);
        if (h.into > 0.05 && h.into < h.windowS - 0.05) break;
      }
      const what = 'at ' + at + ' s: ' + JSON.stringify(h);
      assert.ok(Math.abs(h.volume - volume) < 0.01, 'the music plays at another volume than the game set ' + what);
      assert.ok(h.peak > 0.01, 'nothing heard ' + what);
      assert.ok(h.into > 0.05 && h.into < h.windowS - 0.05, 'the join was not in the window read ' + what);
      assert.ok(h.worst < 1e-4, 'the speakers did not get the track\'s samples ' + what);
    }
  });

  it('pauses the music where it was while the page is hidden, and goes on from there', async () => {
    const before = await musicState(page);
    await page.evaluate(() => window.Module._velmoth_set_background(1));
    await waitForOutput(page, false, 'silence while hidden', 300);
    const hidden = await musicState(page);
    assert.ok(hidden.paused && !hidden.playing, JSON.stringify(hidden));
    const pausedAt = await page.evaluate(() => window.Module.velmothAudio.state().music);
    await sleep(1000);
    await page.evaluate(() => window.Module._velmoth_set_background(0));
    await waitForOutput(page, true, 'the music again', 300);
    const back = await musicState(page);
    assert.ok(back.playing && !back.paused && back.name === before.name, JSON.stringify(back));
    const log = await page.evaluate(() => window.velmoth.audioLog());
    assert.ok(log.includes('music-pause') && log.includes('music-resume'), log.slice(-5).join(' | '));
    assert.ok(pausedAt.position > 0.5 && back.position >= pausedAt.position &&
      back.position < pausedAt.position + 1, 'went on from ' + pausedAt.position + ' at ' + back.position);
  });

  it('silences the music with the sound switch and brings it back', async () => {
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off');
    await waitForOutput(page, false, 'silence once the sound is off');
    assert.equal(await page.evaluate(() => window.Module.velmothAudio.state().music), null);
    await touchFrame(page, 'btnSound_OFF');
    await waitFor(page, (d) => findFrame(d, 'btnSound_ON'), 'the sound switched on');
    await waitForOutput(page, true, 'the music again once the sound is on');
    const log = await page.evaluate(() => window.velmoth.audioLog());
    assert.ok(log.includes('music-stop') && log.filter((l) => l === 'music-play bgm_title.mp3 loop').length >= 2,
      log.slice(-6).join(' | '));
  });

  it('plays play\'s own track once a run starts', async () => {
    await touchFrame(page, 'btnArcade_OFF');
    await touchFrame(page, 'btnTimeAttack_OFF');
    await page.waitForFunction(() => {
      const m = window.Module.velmothAudio.state().music;
      return m && m.name === 'bgm.mp3' && m.playing && m.position > 0.5;
    }, { timeout: 15000 });
    await waitForOutput(page, true, 'the music of play', 500);
  });

  it('fetches a track the site holds back until it first plays, and streams it then', async () => {
    // No screen plays bgm_stage: its parts come only when asked for.
    const parts = musicList().tracks['bgm_stage.mp3'];
    const fetched = () => page.evaluate((files) => files.filter((f) =>
      performance.getEntriesByType('resource').some((e) => e.name.endsWith('/' + f))).length, parts.map((p) => p.file));
    assert.equal(await fetched(), 0, 'bgm_stage was fetched before anything played it');
    await page.evaluate(() => window.Module.velmothAudio.playMusic('bgm_stage.mp3', '', true, 0.3));
    await page.waitForFunction(() => {
      const m = window.Module.velmothAudio.state().music;
      return m.name === 'bgm_stage.mp3' && m.playing && m.parts.every((p) => p === 'ready');
    }, { timeout: 20000 });
    assert.equal(await fetched(), parts.length);
  });

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});

describe('music that streams', () => {
  let context;
  after(async () => { if (context) await context.close(); });

  it('starts a track from its first parts while its last is still on the way, and takes that in as it comes', async () => {
    context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await watchAudio(page);
    const parts = musicList().tracks['bgm_title.mp3'];
    const last = parts[parts.length - 1].file;
    let release;
    const released = new Promise((r) => { release = r; });
    await page.setRequestInterception(true);
    page.on('request', (req) => {
      if (req.url().endsWith('/' + last)) released.then(() => req.continue());
      else req.continue();
    });
    await open(page, site.server.url, '?seed=2&epoch=1800000000');
    await waitForOutput(page, true, 'the title music with its last part held back', 1000);
    const m = await musicState(page);
    assert.ok(m.name === 'bgm_title.mp3' && m.playing, JSON.stringify(m));
    assert.equal(m.parts[m.parts.length - 1], 'idle', 'the last part was in: ' + JSON.stringify(m.parts));
    await markAudio(page);
    release();
    await page.waitForFunction(() => window.Module.velmothAudio.state().music.parts.every((p) => p === 'ready'),
      { timeout: 20000 });
    const s = await audioStats(page);
    assert.ok(s.longestSilenceMs < 3, 'the music dropped out for ' + s.longestSilenceMs.toFixed(1) + ' ms as its last part came');
    assert.deepEqual(errors, []);
  });

  // A page of a browser profile of its own (another tab of the same would wait for the first
  // to let go) whose requests ending in a key of `answers` get that answer instead.
  async function pageAnswering(answers, said) {
    const page = await (await site.browser.createBrowserContext()).newPage();
    await page.emulate(phone);
    page.on('console', (m) => said.push(m.type() + ': ' + m.text()));
    page.on('pageerror', (e) => said.push('page error: ' + e.message));
    await page.setRequestInterception(true);
    page.on('request', async (req) => {
      const key = Object.keys(answers).find((k) => req.url().endsWith('/' + k));
      if (!key) return req.continue();
      return req.respond(await answers[key](req));
    });
    return page;
  }

  it('leaves out a part that cannot be fetched and plays the rest', async () => {
    const said = [];
    const gone = musicList().tracks['bgm_title.mp3'][1].file;
    const page = await pageAnswering({ [gone]: () => ({ status: 404, body: 'gone' }) }, said);
    await open(page, site.server.url, '?seed=2&epoch=1800000000');
    await page.waitForFunction(() => {
      const m = window.Module.velmothAudio.state().music;
      return m && m.parts.every((p) => p === 'ready' || p === 'failed');
    }, { timeout: 20000 });
    const m = await musicState(page);
    assert.ok(m.playing, JSON.stringify(m));
    assert.deepEqual(m.parts.map((p, i) => (i === 1 ? p === 'failed' : p === 'ready')), m.parts.map(() => true),
      JSON.stringify(m.parts));
    assert.ok(said.some((l) => l.includes('music file ' + gone + ' cannot be read')), said.join(' | '));
    // Besides the browser's and the page's word on the missing file, nothing went wrong.
    assert.deepEqual(said.filter((l) => /^(error|page error)/.test(l) && !l.includes(gone) && !l.includes('status of 404')), []);
    await page.browserContext().close();
  });

  it('starts without music, and says so once, when the list of parts is damaged', async () => {
    const said = [];
    // The start pack with music.json's bytes overwritten, its length kept.
    const page = await pageAnswering({
      'start-hd.pack': async (req) => {
        const pack = Buffer.from(await (await fetch(req.url())).arrayBuffer());
        const length = pack.readUInt32LE(0);
        let at = 4 + length;
        for (const [name, size] of JSON.parse(pack.toString('utf8', 4, 4 + length))) {
          if (name === 'music.json') pack.fill(0x7a, at, at + size);
          at += size;
        }
        return { status: 200, contentType: 'application/octet-stream', body: pack };
      },
    }, said);
    await open(page, site.server.url, '?seed=2&epoch=1800000000');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
    await sleep(1000);
    assert.equal(said.filter((l) => l.includes('music.json')).length, 1, said.join(' | '));
    assert.deepEqual(said.filter((l) => /^(error|page error)/.test(l)), []);
    await touchFrame(page, 'btnArcade_OFF');
    await waitFor(page, (d) => findFrame(d, 'btnTimeAttack_OFF'), 'the game going on');
    await page.browserContext().close();
  });
});
