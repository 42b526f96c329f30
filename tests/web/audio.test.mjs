// The game's sound in the browser: Web Audio's own nodes play it, so a main thread blocked for
// 100 ms every second (a slow phone's frames) never leaves the speakers without music; no
// ScriptProcessor is ever made; the music loops on its own samples (the encoder's delay and
// padding left out); the sound switch silences it and brings it back, and a hidden page
// pauses it where it was. The browser is told to allow sound without a first touch, as a
// phone allows it after one.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  audioStats, findFrame, hogMainThread, layerNames, markAudio, open, phonePage, siteDir, siteFixture, sleep, touchFrame, waitFor, watchAudio,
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

// The track's own length from its LAME header: frames x 1152 less the encoder's delay and
// padding, read here from the file itself.
function ownSeconds(file) {
  const b = fs.readFileSync(path.join(siteDir, 'assets', file));
  const x = b.indexOf('Info') >= 0 && b.indexOf('Info') < 64 ? b.indexOf('Info') : b.indexOf('Xing');
  const frames = b.readUInt32BE(x + 8);
  const lame = x + 8 + 4 + 4 + 100 + 4;
  assert.equal(b.toString('latin1', lame, lame + 4), 'LAME', file + ' has no LAME header');
  const delay = (b[lame + 21] << 4) | (b[lame + 22] >> 4);
  const padding = ((b[lame + 22] & 15) << 8) | b[lame + 23];
  return (frames * 1152 - delay - padding) / 44100;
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

  it('loops the music on its own samples, without the encoder\'s delay and padding', async () => {
    const m = await musicState(page);
    assert.equal(m.name, 'bgm_title.mp3');
    assert.ok(m.loop && m.playing, JSON.stringify(m));
    const own = ownSeconds('bgm_title.mp3');
    assert.ok(Math.abs(m.loopEnd - m.loopStart - own) < 0.001,
      'loop of ' + (m.loopEnd - m.loopStart) + ' s; the track holds ' + own + ' s');
    // Around the seam, as the loop plays it: the end of the loop, then its start, with no
    // silence between and no step larger than the music makes on either side.
    const seam = await page.evaluate(({ loopStart, loopEnd }) => {
      const b = window.Module.velmothAudio.buffer('bgm_title.mp3');
      const d = b.getChannelData(0);
      const r = b.sampleRate, n = Math.round(0.03 * r);
      const end = Math.round(loopEnd * r), start = Math.round(loopStart * r);
      const joined = [...d.subarray(end - n, end), ...d.subarray(start, start + n)];
      let run = 0, longest = 0, step = 0;
      for (let i = 0; i < joined.length; i++) {
        run = Math.abs(joined[i]) < 1e-4 ? run + 1 : 0;
        longest = Math.max(longest, run);
        if (i > 0 && i !== n) step = Math.max(step, Math.abs(joined[i] - joined[i - 1]));
      }
      return { silentMs: (longest / r) * 1000, seamStep: Math.abs(joined[n] - joined[n - 1]), step };
    }, m);
    assert.ok(seam.silentMs < 1, 'a silence of ' + seam.silentMs.toFixed(2) + ' ms at the loop\'s seam');
    assert.ok(seam.seamStep <= 2 * seam.step, 'a click at the seam: ' + JSON.stringify(seam));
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

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});
