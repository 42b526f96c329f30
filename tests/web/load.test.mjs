// The first visit as a phone on a slow network sees it: the page's own splash picture and its
// bar before the code lands, the game's canvas taking over on the same pixels, the title
// taking the first touch it gets, a phone held sideways asked to turn (the game paused), the
// page's own words in the language the saves chose, and the site's compressed copies served as
// a static host would and decoding to the files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';

import {
  dump, findFrame, layerNames, open, phone, phonePage, siteDir, siteFixture, sleep, toPage, touchFrame,
  waitFor,
} from './lib.mjs';

const errors = [];
const site = siteFixture();

// What the page shows of its own splash and of the canvas.
const splashState = (page) => page.evaluate(() => {
  const box = (el) => { const b = el.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; };
  const picture = document.getElementById('splash-picture');
  const progress = document.getElementById('progress');
  const canvas = document.getElementById('canvas');
  return {
    picture: picture.complete && picture.naturalWidth > 0 && getComputedStyle(picture).visibility === 'visible',
    bar: getComputedStyle(progress).display !== 'none' && progress.getBoundingClientRect().width > 0,
    canvas: getComputedStyle(canvas).visibility === 'visible',
    splashBox: box(document.getElementById('splash')),
    canvasBox: box(canvas),
  };
});

// One GET of the test server, with the given Accept-Encoding; the headers and the body as sent.
function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts), status: res.statusCode }));
    }).on('error', reject);
  });
}

describe('the first visit', () => {
  it('shows the page\'s own splash and bar before the code lands; the canvas takes over on the same pixels',
    async () => {
      const context = await site.browser.createBrowserContext();
      const page = await phonePage(context, errors);
      // The code is held back, as a slow network would.
      await page.setRequestInterception(true);
      let held = null;
      page.on('request', (r) => {
        if (r.url().endsWith('/velmoth.wasm') && !held) {
          held = r;
          setTimeout(() => r.continue(), 4000);
        } else {
          r.continue();
        }
      });
      await page.goto(site.server.url + '?mute=1&seed=1', { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => document.getElementById('splash-picture').complete, { timeout: 5000 });
      // Something has come (the file list's start pack; the title's pictures wait for the code).
      await page.waitForFunction(() => window.velmoth && window.velmoth.progress().have > 0, { timeout: 3000 });
      const early = await splashState(page);
      assert.ok(held, 'the code was not asked for');
      assert.equal(await page.evaluate(() => window.Module._velmoth_frame_count === undefined ||
        !window.Module.calledRun), true, 'the code ran before it came');
      assert.ok(early.picture, 'no splash picture before the code came');
      assert.ok(early.bar, 'no bar before the code came');
      assert.equal(early.canvas, false, 'an empty canvas showed before the game drew');
      // The bar tells what came: something, not everything.
      const got = await page.evaluate(() => window.velmoth.progress());
      assert.ok(got.want > 0 && got.have > 0 && got.have < got.want, JSON.stringify(got));

      await page.evaluate(() => window.velmoth.ready);
      await page.waitForFunction(() => window.velmoth.firstFrameAt() !== undefined, { timeout: 10000 });
      const late = await splashState(page);
      assert.ok(late.canvas, 'the canvas did not show');
      assert.equal(late.picture, false, 'the page\'s picture stayed over the game');
      assert.equal(late.bar, false, 'the bar stayed once the game drew');
      assert.deepEqual(late.splashBox, late.canvasBox, 'the splash and the canvas are not on the same pixels');
      assert.deepEqual(layerNames(await dump(page)), ['SplashLayer']);
      await context.close();
    });

  it('takes a touch on the title from the first frame the title shows', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?mute=1&seed=2');
    // Polled every frame: in the frame the title first shows (the fade from the splash still
    // has a quarter of a second to go) the world is held, as in the background, so the touch
    // surely comes while the title fades in.
    await page.waitForFunction(() => {
      const shows = JSON.parse(window.velmoth.dump()).scene.children.some((c) => c.class === 'TitleLayer');
      if (shows) window.Module._velmoth_set_background(1);
      return shows;
    }, { timeout: 15000, polling: 'raf' });
    const d = await dump(page);
    const n = findFrame(d, 'btnSound_ON');
    assert.ok(n, 'no sound switch on the title');
    const p = await toPage(page, n.worldX, n.worldY);
    await page.touchscreen.tap(p.x, p.y);
    await page.evaluate(() => window.Module._velmoth_set_background(0));
    await waitFor(page, (dd) => findFrame(dd, 'btnSound_OFF'), 'the first touch to flip the switch', 3000);
    await context.close();
  });

  it('asks a phone held sideways to turn, paused meanwhile, and plays on when turned back', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?mute=1&seed=6');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
    const notice = () => page.evaluate(() => {
      const el = document.getElementById('turn');
      const b = el.getBoundingClientRect();
      return { shown: getComputedStyle(el).display !== 'none' && b.width >= window.innerWidth,
        text: el.textContent.trim(), turned: window.velmoth.turned() };
    });
    assert.equal((await notice()).shown, false, 'the notice shows upright');
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
      isLandscape: true });
    await page.waitForFunction(() => window.velmoth.turned(), { timeout: 5000 });
    const sideways = await notice();
    assert.ok(sideways.shown, 'no notice over the bars');
    assert.equal(sideways.text, 'Turn your phone');
    const a = await dump(page);
    await sleep(600);
    const b = await dump(page);
    assert.equal(b.paused, true, 'the game runs behind the notice');
    assert.equal(b.time, a.time, 'the world moves behind the notice');

    // A desktop window of that shape is no phone: no notice.
    await page.setViewport(phone.viewport);
    await page.waitForFunction(() => !window.velmoth.turned(), { timeout: 5000 });
    assert.equal((await notice()).shown, false, 'the notice stayed');
    await sleep(500);
    const c = await dump(page);
    assert.equal(c.paused, false, 'still paused when turned back');
    assert.ok(c.time > b.time, 'time stands still when turned back');
    await context.close();
  });

  it('speaks in its own words the language the saves chose, from the next visit\'s start', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await page.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP'] }));
    const words = () => page.evaluate(() => ({
      lang: document.documentElement.lang, turn: document.getElementById('turn').textContent.trim() }));
    await open(page, site.server.url, '?mute=1&seed=6');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
    assert.deepEqual(await words(), { lang: 'ja', turn: 'スマホを縦にしてください' }, 'a Japanese first start');
    // The title's language button: the game saves English, and the page speaks it at once.
    await sleep(600);
    const writes = await page.evaluate(() => window.velmoth.savesWritten());
    await touchFrame(page, 'btnLanguage_OFF');
    await page.waitForFunction((n) => window.velmoth.savesWritten() > n && !window.velmoth.savesPending(),
      { timeout: 10000 }, writes);
    assert.deepEqual(await words(), { lang: 'en', turn: 'Turn your phone' }, 'after the switch');
    // The next visit, from a browser that still asks for Japanese, speaks English before it
    // has read a save.
    await page.goto(site.server.url + '?mute=1&seed=6', { waitUntil: 'domcontentloaded' });
    assert.deepEqual(await words(), { lang: 'en', turn: 'Turn your phone' }, 'the next visit');
    await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
    await page.evaluate(() => window.velmoth.ready);
    await context.close();
  });

  it('serves each text and code file compressed as the browser asks, decoding to the file itself', async () => {
    const names = ['velmoth.wasm', 'velmoth.js', 'index.html', 'assets.json', 'assets/start-hd.pack'];
    for (const name of names) {
      const file = fs.readFileSync(path.join(siteDir, name));
      for (const [asked, encoding, decode] of [['br, gzip', 'br', zlib.brotliDecompressSync],
        ['gzip', 'gzip', zlib.gunzipSync], ['', undefined, (b) => b], ['br;q=0, gzip', 'gzip', zlib.gunzipSync]]) {
        const res = await get(site.server.url + name, asked);
        assert.equal(res.status, 200, name);
        assert.equal(res.headers['content-encoding'], encoding, name + ' asked ' + asked);
        assert.ok(decode(res.body).equals(file), name + ' as ' + encoding + ' is not the file');
        if (encoding) assert.ok(res.body.length < file.length * 0.9, name + ' hardly compressed');
      }
    }
    // The browser takes the code compressed, and the game runs from it.
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    const encodings = new Map();
    page.on('response', (r) => encodings.set(r.url().replace(/\?.*$/, ''), r.headers()['content-encoding']));
    await open(page, site.server.url, '?mute=1');
    assert.equal(encodings.get(site.server.url + 'velmoth.wasm'), 'br');
    assert.equal(encodings.get(site.server.url + 'velmoth.js'), 'br');
    await waitFor(page, (d) => layerNames(d).length > 0, 'the game');
    await context.close();
  });

  it('fetches only what this phone shows, and the rest when the game shows it', async () => {
    // A first visit in English on a phone 692 points high (the -hd set, the tallest help
    // pages), and one in Japanese on a 320 x 480 screen (the 1x set, the 480-point pages):
    // neither fetches the other language's pictures and font pages, other heights' help
    // pages, nor music no screen plays.
    const notMusic = (n) => /^bgm_stage/.test(n);
    const cases = [
      { languages: ['ja-JP', 'en-US'], viewport: { width: 320, height: 480, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
        shown: ['help00~ja.webp', 'Button_Button~ja.webp', 'score~ja.webp', 'score.webp'],
        never: (n) => /-hd[.~]/.test(n) || /^(help\d\d(_w|_t)?|help_\d\dw|btnReview_O\w+)\.webp/.test(n) ||
          /^help(\d\d_[wt]|_\d\dw)/.test(n) || notMusic(n) },
      { languages: ['en-US'], viewport: phone.viewport, shown: ['help00_t-hd.webp', 'Button_Button-hd.webp', 'score.webp'],
        never: (n) => /~ja\./.test(n) || /^help(\d\d(_w)?|_\d\dw)(-hd)?\./.test(n) || notMusic(n) },
    ];
    let context, page, asked;
    for (const c of cases) {
      context = await site.browser.createBrowserContext();
      page = await phonePage(context, errors);
      await page.setViewport(c.viewport);
      await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'languages', { get: () => l }), c.languages);
      asked = [];
      page.on('request', (r) => asked.push(decodeURIComponent(new URL(r.url()).pathname.replace(/^.*\/assets\//, ''))));
      await open(page, site.server.url, '?mute=1&seed=3');
      await page.waitForFunction(() => window.velmoth.picturesReadyAt() !== undefined, { timeout: 30000 });
      assert.deepEqual(asked.filter(c.never), [], c.languages[0] + ': fetched what this screen never showed');
      for (const n of c.shown) assert.ok(asked.includes(n), c.languages[0] + ': ' + n + ' not fetched');
      if (c !== cases.at(-1)) await context.close();
    }
    // In order of need: the title's music streams right after play's pictures and before the
    // other screens' pictures, so that it starts soon after the title shows.
    for (let i = 0; i < 300 && !asked.includes('Shop_Shop-hd.webp'); i++) await sleep(100);
    const at = (n) => asked.indexOf(n);
    assert.ok(at('Ground_Ground-hd.webp') >= 0 && at('Ground_Ground-hd.webp') < at('bgm_title.part00.mp3') &&
      at('bgm_title.part00.mp3') < at('Shop_Shop-hd.webp'), 'the title\'s music out of turn: ' +
      asked.filter((n) => /^[\w~-]+\.(mp3|webp)$/.test(n)).join(' '));
    // The English phone, on: in Japanese the help pages are the Japanese twins, fetched when
    // the help shows them.
    const notShown = cases.at(-1).never;
    await touchFrame(page, 'btnLanguage_OFF');
    await touchFrame(page, 'btnHelp_OFF');
    await waitFor(page, (d) => layerNames(d).includes('HelpLayer'), 'the help pages');
    // Fetched, decoded and taken by the game for the page on screen.
    await page.waitForFunction((p) => !window.Module.velmothArriving.expects(p.replace(/^.*\//, '')) &&
      !window.Module.velmothImages.has(p), { timeout: 10000 }, '/assets/help00_t-hd~ja.png');
    assert.ok(asked.includes('help00_t-hd~ja.webp'), 'the Japanese help page was not fetched');
    assert.deepEqual(asked.filter((n) => /^help/.test(n) && !/^help00_t-hd/.test(n) && notShown(n)), [],
      'fetched help pages the game did not show');
    await context.close();
  });

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});
