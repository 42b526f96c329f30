// The main path in the other browser engines: Firefox ESR (puppeteer-core over WebDriver BiDi)
// and WebKitGTK (WebKitWebDriver, driven over W3C WebDriver by a small client below): the game
// starts, shows the title (its music streamed in parts that join as the whole track), a touch
// run digs, a saved setting survives a reload, and a second visit starts offline from the
// service worker. Chromium runs the same path in web.test.mjs.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { after, before, describe, it } from 'node:test';
import puppeteer from 'puppeteer-core';

import {
  assertJoins, checkJoins, dump, findFrame, layerNames, makeRoot, musicList, serve, sleep, touchFrame, waitFor, wholeTrack,
} from './lib.mjs';

const FIREFOX = process.env.VELMOTH_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.VELMOTH_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const EPOCH = 1800000000;
let root;

before(() => { root = makeRoot(); });
after(() => { if (root) fs.rmSync(root.root, { recursive: true, force: true }); });

// The game's blocks on the play layer, as comparable text.
function board(d) {
  const game = (d.scene.children || []).find((c) => /^Game/.test(c.class) && c.class.endsWith('Layer'));
  assert.ok(game, 'no play layer in ' + layerNames(d));
  const cells = [];
  const walk = (n) => {
    if (n.class !== 'BitmapLabel' && n.frame !== undefined && n.tag >= 0) cells.push(n.tag + ':' + n.frame);
    for (const c of n.children || []) walk(c);
  };
  walk(game);
  return cells.sort().join(' ');
}

async function ready(page) {
  for (let i = 0; !(await page.evaluate(() => !!window.velmoth).catch(() => false)); i++) {
    if (i > 300) throw new Error('no window.velmoth in 30 s');
    await sleep(100);
  }
  const outcome = await page.evaluate(() => Promise.race([
    window.velmoth.ready.then(() => 'started', (e) => 'failed: ' + e.message),
    new Promise((r) => setTimeout(() => r('not started in 30 s; the page says: ' +
      document.getElementById('message').textContent), 30000))]));
  assert.equal(outcome, 'started');
}

// One engine's main path; `page` is puppeteer's page or the WebDriver one below.
async function mainPath(page, url) {
  await page.goto(url + '?seed=3&epoch=' + EPOCH);
  await ready(page);
  await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 20000);
  await sleep(600);
  // The title music streams in parts, which this engine decodes to the track's own samples:
  // joined, they are the whole track, with no gap or step at a join or at the loop.
  await page.waitForFunction(() => {
    const m = window.Module.velmothAudio.state().music;
    return m && m.parts.length > 0 && m.parts.every((p) => p === 'ready');
  }, { timeout: 30000 });
  const lengths = musicList().tracks['bgm_title.mp3'].map((p) => p.length);
  assertJoins(await checkJoins(page, 'bgm_title.mp3', lengths, wholeTrack('bgm_title.mp3')));
  // The title's pictures were decoded in the page's worker, none on its own thread.
  const decodes = await page.evaluate(() => window.velmoth.pictureDecodes());
  assert.ok(decodes.worker > 3 && decodes.page === 0, 'pictures decoded ' + JSON.stringify(decodes));

  // A saved setting: the sound switch, by one touch.
  const writes = await page.evaluate(() => window.velmoth.savesWritten());
  await touchFrame(page, 'btnSound_ON');
  await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off by one touch');
  await page.waitForFunction((n) => window.velmoth.savesWritten() > n && !window.velmoth.savesPending(), { timeout: 10000 }, writes);

  // A touch run: Arcade, Time Attack, four digs.
  await touchFrame(page, 'btnArcade_OFF');
  await touchFrame(page, 'btnTimeAttack_OFF');
  await waitFor(page, (d) => findFrame(d, 'btnDown_OFF'), 'the time attack', 20000);
  await sleep(4500); // the entry animation, after which digging starts
  const before = board(await dump(page));
  for (let i = 0; i < 4; i++) {
    await touchFrame(page, 'btnDown_OFF');
    await sleep(450);
  }
  assert.notEqual(board(await dump(page)), before, 'four digs left the board as it was');

  // After a reload the setting comes back from IndexedDB.
  await page.reload();
  await ready(page);
  await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title again', 20000);
  await sleep(600);
  assert.ok(findFrame(await dump(page), 'btnSound_OFF'), 'the game did not keep its sound setting');
  assert.equal(await page.evaluate(() => window.velmoth.saveFailures()), 0);
  const kept = await page.evaluate(() => window.velmoth.offlineReady());
  assert.ok(kept && kept.kept > 10, 'the service worker kept ' + JSON.stringify(kept));
}

async function offlineStart(page, server) {
  await server.stop();
  server.stop = async () => {}; // stopped once is enough
  await page.reload();
  await sleep(1000); // a call into a page still being replaced can go unanswered
  await ready(page);
  await waitFor(page, (d) => layerNames(d).includes('SplashLayer') || layerNames(d).includes('TitleLayer'),
    'the game, offline', 20000);
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
}

describe('Firefox ESR', () => {
  it('starts, shows the title, digs by touch, keeps a save across a reload and starts offline', async () => {
    assert.ok(fs.existsSync(FIREFOX), 'no Firefox at ' + FIREFOX + ' (scripts/setup installs firefox-esr)');
    const server = await serve(root.root);
    const browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX, headless: true,
      // Touch events as a phone sends them; service workers on the test's plain-http host.
      extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'dom.serviceWorkers.testing.enabled': true },
    });
    const errors = [];
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true });
      page.on('pageerror', (e) => errors.push('page error: ' + e.message));
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      // Headless Firefox cannot synthesise touches on Linux (the remote agent refuses them):
      // a tap there is the mouse's press and release, which the game takes as the finger.
      page.touchscreen.tap = (x, y) => page.mouse.click(x, y, { delay: 30 });
      await mainPath(page, server.url);
      await offlineStart(page, server);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});

// A W3C WebDriver session as much of puppeteer's page as the main path uses.
class WebDriverPage {
  constructor(base, session) {
    this.base = base;
    this.session = session;
    this.touchscreen = { tap: (x, y) => this.tap(x, y) };
  }

  static async open(base, capabilities) {
    const r = await WebDriverPage.call(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    return new WebDriverPage(base, r.sessionId);
  }

  static async call(base, method, path, body) {
    const res = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) throw new Error(method + ' ' + path + ': ' + JSON.stringify(json.value).slice(0, 400));
    return json.value;
  }

  send(method, path, body) {
    return WebDriverPage.call(this.base, method, '/session/' + this.session + path, body);
  }

  goto(url) { return this.send('POST', '/url', { url }); }
  reload() { return this.send('POST', '/refresh', {}); }
  close() { return WebDriverPage.call(this.base, 'DELETE', '/session/' + this.session); }

  // Runs `fn` in the page with JSON arguments; awaits what it returns. The value comes back
  // as JSON text made in the page, so what JSON cannot hold (NaN) arrives as null for the
  // test to judge rather than as the driver's own failure. Every call here only reads, so one
  // whose answer WebKitWebDriver lost on the way ("Could not parse script result", seen once
  // in many runs) is asked again.
  async evaluate(fn, ...args) {
    const script = 'const done = arguments[arguments.length - 1];' +
      'Promise.resolve().then(() => (' + fn.toString() + ')(...' + JSON.stringify(args) + '))' +
      '.then((v) => done(JSON.stringify({ v: v === undefined ? null : v })),' +
      ' (e) => done(JSON.stringify({ e: String(e && e.message || e) })));';
    for (let attempt = 0; ; attempt++) {
      let text;
      try {
        text = await this.send('POST', '/execute/async', { script, args: [] });
      } catch (e) {
        if (attempt < 2 && /Could not parse script result/.test(e.message)) continue;
        throw e;
      }
      const r = typeof text === 'string' ? JSON.parse(text) : text;
      if (r && r.e !== undefined) throw new Error(r.e);
      return r ? r.v : null;
    }
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      try {
        if (await this.evaluate(fn, ...args)) return;
      } catch (e) {
        // The page may be between documents.
      }
      if (Date.now() > end) throw new Error('waited ' + timeout + ' ms for ' + fn.toString());
      await sleep(100);
    }
  }

  tap(x, y) {
    const at = { type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' };
    return this.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
      actions: [at, { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 }] }] });
  }
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});

describe('WebKitGTK', () => {
  it('starts, shows the title, digs by touch, keeps a save across a reload and starts offline', async () => {
    assert.ok(fs.existsSync(WEBKIT_DRIVER), 'no WebKitWebDriver at ' + WEBKIT_DRIVER +
      ' (scripts/setup installs webkit2gtk-driver)');
    const server = await serve(root.root);
    const port = await freePort();
    // WebKitGTK's browser needs a display: a virtual one of its own.
    const driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', WEBKIT_DRIVER, '--port=' + port,
      '--host=127.0.0.1'], { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let said = '';
    driver.stdout.on('data', (d) => { said += d; });
    driver.stderr.on('data', (d) => { said += d; });
    const base = 'http://127.0.0.1:' + port;
    let page = null;
    try {
      for (let i = 0; ; i++) {
        try {
          await WebDriverPage.call(base, 'GET', '/status');
          break;
        } catch (e) {
          if (i > 100) throw new Error('WebKitWebDriver did not answer: ' + said);
          await sleep(100);
        }
      }
      page = await WebDriverPage.open(base, {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: process.env.VELMOTH_WEBKIT_BROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          args: ['--automation'] },
      });
      await page.send('POST', '/window/rect', { width: 390, height: 844 });
      await mainPath(page, server.url);
      await offlineStart(page, server);
    } finally {
      if (page) await page.close().catch(() => {});
      try { process.kill(-driver.pid, 'SIGTERM'); } catch (e) { /* gone already */ }
      await server.stop();
    }
  });
});
