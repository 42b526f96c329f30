// The game's sound in the browser: SDL's audio device opens on the page's audio context and
// really sends the music, and the sound switch silences it and brings it back. The browser
// is told to allow sound without a first touch, as a phone allows it after one.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, it } from 'node:test';

import {
  audioStats, findFrame, launch, layerNames, makeRoot, open, phonePage, serve, touchFrame, waitFor, watchAudio,
} from './lib.mjs';

const errors = [];
let root, server, browser;

before(async () => {
  root = makeRoot();
  server = await serve(root.root);
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (root) fs.rmSync(root.root, { recursive: true, force: true });
});

// Waits until the last `run` callbacks since `from` are all loud (`loud`) or all silent.
async function waitForOutput(page, from, run, loud, what) {
  const end = Date.now() + 15000;
  let calls = [];
  while (Date.now() < end) {
    calls = (await audioStats(page)).calls.slice(from);
    const last = calls.slice(-run);
    if (last.length === run && last.every((c) => (c[2] > 0.001) === loud)) return calls.length + from;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('waited 15 s for ' + what + '; last peaks ' + calls.slice(-run).map((c) => c[2].toFixed(3)));
}

describe('the sound in the browser', () => {
  it('plays the title music, and the sound switch silences it and brings it back', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await watchAudio(page);
    await open(page, server.url, '?seed=2&epoch=1800000000');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
    const { format } = await audioStats(page);
    assert.ok(format && format.samples > 0, 'no audio device on the page');
    let at = await waitForOutput(page, 0, 8, true, 'the title music');
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off');
    at = await waitForOutput(page, at, 8, false, 'silence once the sound is off');
    await touchFrame(page, 'btnSound_OFF');
    await waitFor(page, (d) => findFrame(d, 'btnSound_ON'), 'the sound switched on');
    await waitForOutput(page, at, 8, true, 'the music again once the sound is on');
    await context.close();
  });

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});
