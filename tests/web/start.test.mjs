// When the page cannot give the game what it needs: a site missing an asset stops with the
// reason on the page (no alert() that would hold the page up) and one console error; saves
// that cannot be read leave what IndexedDB holds alone, and the game plays on without them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  SUB, findFrame, launch, layerNames, open, phonePage, repo, serve, siteDir, sleep, touchFrame,
  waitFor,
} from './lib.mjs';

let root, server, browser;

// A copy of the built site (linked file by file) under `sub`, made whole again by the same
// script as scripts/build-web after `drop` is left out of its assets; then `remove` is taken
// away behind the file list's back.
function brokenSite(sub, { drop, remove }) {
  const dir = path.join(root, sub);
  fs.mkdirSync(path.join(dir, 'assets'), { recursive: true });
  for (const name of fs.readdirSync(siteDir)) {
    if (name !== 'assets') fs.symlinkSync(path.join(siteDir, name), path.join(dir, name));
  }
  for (const name of fs.readdirSync(path.join(siteDir, 'assets'))) {
    if (name !== drop) fs.symlinkSync(path.join(siteDir, 'assets', name), path.join(dir, 'assets', name));
  }
  execFileSync('python3', [path.join(repo, 'scripts/web-stamp'), dir, path.join(repo, 'app/web/site/sw.js')]);
  if (remove) fs.rmSync(path.join(dir, 'assets', remove));
  return 'http://127.0.0.1:' + server.port + '/' + sub + '/';
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'velmoth-start-'));
  fs.mkdirSync(path.join(root, SUB), { recursive: true });
  for (const name of fs.readdirSync(siteDir)) fs.symlinkSync(path.join(siteDir, name), path.join(root, SUB, name));
  server = await serve(root);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

describe('a start that cannot succeed', () => {
  const cases = [
    { what: 'a file the game needs is not in the site', sub: 'unlisted', drop: 'score.fnt', named: 'score.fnt' },
    { what: 'a file the list names is not on the server', sub: 'missing', remove: 'start-hd.pack',
      named: 'start-hd.pack' },
  ];
  for (const c of cases) {
    it('says why on the page and stops when ' + c.what, async () => {
      const url = brokenSite(c.sub, c);
      const context = await browser.createBrowserContext();
      const errors = [];
      const page = await phonePage(context, errors);
      const dialogs = [];
      page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss().catch(() => {}); });
      await page.goto(url + '?mute=1', { waitUntil: 'load' });
      await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
      const outcome = await page.evaluate(() => window.velmoth.ready.then(() => 'started', (e) => 'failed: ' + e.message));
      assert.match(outcome, /^failed/, c.what + ': the game started');
      const shown = await page.evaluate(() => {
        const m = document.getElementById('message');
        const b = m.getBoundingClientRect();
        return { text: m.textContent, visible: getComputedStyle(m).display !== 'none' && b.height > 0 };
      });
      assert.ok(shown.visible, 'no message on the page');
      assert.match(shown.text, /^Velmoth could not start: /);
      assert.ok(shown.text.includes(c.named), 'the message does not name ' + c.named + ': ' + shown.text);
      assert.deepEqual(dialogs, [], 'the page was held up by a dialog');
      // Stopped: no frame runs.
      await sleep(300);
      assert.equal(await page.evaluate(() => window.Module._velmoth_frame_count()), 0);
      // Said once by the page; the browser's own line for the missing file aside.
      const ours = errors.filter((e) => !/^Failed to load resource: .* 404 .*\/assets\//.test(e));
      assert.equal(ours.length, 1, 'not one console error: ' + JSON.stringify(errors));
      assert.match(ours[0], /^velmoth: Velmoth could not start: /);
      assert.ok(ours[0].includes(c.named), ours[0]);
      await context.close();
    });
  }
});

describe('saves that cannot be read', () => {
  it('keep what IndexedDB holds, and the game plays on without saving', async () => {
    const context = await browser.createBrowserContext();
    const url = server.url + '?seed=8&mute=1';
    const errors = [];
    const sound = async (page) => {
      await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
      await sleep(600);
      return findFrame(await waitFor(page, (d) => findFrame(d, 'btnSound_ON') || findFrame(d, 'btnSound_OFF'),
        'the sound switch'), 'btnSound_ON') ? 'ON' : 'OFF';
    };
    // A first visit saves the sound switched off. The title has saved already as it opened:
    // the visit ends only once the switch's own save is in IndexedDB, or a loaded machine
    // closes the page while that write is still on its way.
    let page = await phonePage(context, errors);
    await open(page, url);
    assert.equal(await sound(page), 'ON');
    const before = await page.evaluate(() => window.velmoth.savesWritten());
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the switch');
    await page.waitForFunction((n) => window.velmoth.savesWritten() > n && !window.velmoth.savesPending(),
      { timeout: 10000 }, before);
    await page.close();

    // This visit's browser refuses IndexedDB until the game runs (emscripten's calledRun: the
    // saves were to be read before), and lets it be written to afterwards.
    const visitErrors = [];
    page = await phonePage(context, visitErrors);
    await page.evaluateOnNewDocument(() => {
      const real = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        if (!(window.Module && window.Module.calledRun)) throw new DOMException('refused', 'UnknownError');
        return real.apply(this, args);
      };
    });
    await open(page, url);
    assert.equal(await sound(page), 'ON', 'a fresh game, as on a new phone');
    await touchFrame(page, 'btnSound_ON'); // the game saves; IndexedDB must not take it
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the switch');
    await touchFrame(page, 'btnSound_OFF');
    await waitFor(page, (d) => findFrame(d, 'btnSound_ON'), 'the switch back');
    await sleep(500);
    assert.equal(await page.evaluate(() => window.velmoth.savesWritten()), 0);
    assert.equal(visitErrors.length, 1, 'not said once: ' + JSON.stringify(visitErrors));
    assert.match(visitErrors[0], /could not be read/);
    await page.close();

    // The next visit finds the first visit's save.
    page = await phonePage(context, errors);
    await open(page, url);
    assert.equal(await sound(page), 'OFF', 'the saves were written over');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// The page's message and its buttons, as shown.
const shownMessage = (page) => page.evaluate(() => {
  const m = document.getElementById('message');
  const b = m.getBoundingClientRect();
  return { text: m.firstChild ? m.firstChild.textContent : '', buttons: [...m.querySelectorAll('button')].map((x) => x.textContent),
    visible: getComputedStyle(m).display !== 'none' && b.height > 0 };
});

async function retryStarts(page) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message button')]);
  await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.velmoth.ready.then(() => 'started', (e) => e.message)), 'started');
  await waitFor(page, (d) => layerNames(d).includes('SplashLayer') || layerNames(d).includes('TitleLayer'), 'the game');
}

describe('a code download that fails', () => {
  for (const file of ['velmoth.wasm', 'velmoth.js']) {
    it('says why on the page when ' + file + ' is cut off, and Retry starts the game', async () => {
      const context = await browser.createBrowserContext();
      const errors = [];
      const page = await phonePage(context, errors);
      let cut = true;
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (cut && new URL(r.url()).pathname.endsWith('/' + file)) r.abort('connectionreset');
        else r.continue();
      });
      await page.goto(server.url + '?mute=1', { waitUntil: 'load' });
      await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
      assert.match(await page.evaluate(() => window.velmoth.ready.then(() => 'started', (e) => 'failed: ' + e.message)),
        /^failed/);
      const shown = await shownMessage(page);
      assert.ok(shown.visible, 'no message on the page');
      assert.match(shown.text, /^Velmoth could not start: /);
      assert.ok(shown.text.includes(file), 'the message does not name ' + file + ': ' + shown.text);
      assert.deepEqual(shown.buttons, ['Retry']);
      const ours = errors.filter((e) => /^velmoth: /.test(e));
      assert.equal(ours.length, 1, 'not said once: ' + JSON.stringify(errors));
      cut = false;
      await retryStarts(page);
      await context.close();
    });
  }

  it('says why when an offline visit finds no code kept, and Retry starts once online', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, []);
    await open(page, server.url + '?mute=1');
    await page.evaluate(() => window.velmoth.offlineReady());
    // A cache that lost the code (a browser clearing storage under pressure does this).
    assert.ok(await page.evaluate(async () => {
      let gone = false;
      for (const k of await caches.keys()) {
        const c = await caches.open(k);
        for (const r of await c.keys()) if (new URL(r.url).pathname.endsWith('/velmoth.wasm')) gone = (await c.delete(r)) || gone;
      }
      return gone;
    }), 'the code was not in the cache');
    const cdp = await page.createCDPSession();
    await cdp.send('Network.clearBrowserCache'); // nor in the browser's own cache
    // Offline: the host is gone (the browser's offline switch does not reach the worker).
    const port = server.port;
    await server.stop();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.velmoth && document.getElementById('message').style.display === 'block',
      { timeout: 20000 });
    const shown = await shownMessage(page);
    assert.match(shown.text, /^Velmoth could not start: .*velmoth\.wasm/);
    assert.deepEqual(shown.buttons, ['Retry']);
    server = await serve(root, port);
    await retryStarts(page);
    await context.close();
  });
});
