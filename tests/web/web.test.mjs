// The browser build as a phone plays it: Debian's chromium, headless, emulating a 390 x 844
// phone at ratio 3 with touch, on the site scripts/serve-web serves under a sub-path.
// Run by scripts/test (through tests/web/run); they fail, never skip, when something is missing.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, it } from 'node:test';

import {
  dump, findFrame, launch, layerNames, makeRoot, open, phonePage, serve, sleep, touchFrame,
  waitFor,
} from './lib.mjs';

const EPOCH = 1800000000;
const errors = [];
let root, server, browser;

before(async () => {
  root = makeRoot();
  server = await serve(root.root);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (root) fs.rmSync(root.root, { recursive: true, force: true });
});

// The game's own block sprites on the play layer, as a comparable text.
function board(d) {
  const game = (d.scene.children || []).find((c) => /^Game/.test(c.class) && c.class.endsWith('Layer'));
  assert.ok(game, 'no play layer in ' + layerNames(d));
  const cells = [];
  const walk = (n) => {
    if (n.class !== 'BitmapLabel' && n.frame !== undefined && n.tag >= 0) {
      cells.push(n.tag + ':' + n.frame + '@' + Math.round(n.worldX) + ',' + Math.round(n.worldY));
    }
    for (const c of n.children || []) walk(c);
  };
  walk(game);
  return cells.sort().join(' ');
}

describe('the browser build on a phone', () => {
  it('shows the splash, then the title, drawn at the phone\'s pixel ratio', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, server.url, '?seed=1&epoch=' + EPOCH + '&mute=1');
    const first = await dump(page);
    assert.deepEqual(layerNames(first), ['SplashLayer'], 'the first scene is the splash');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(800); // the fade
    // The title is drawn, not only built: the sheets that streamed in show on the canvas.
    const shot = await page.screenshot({ encoding: 'base64' });
    const lit = await page.evaluate(async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 60) n++;
      return n / (px.length / 4);
    }, shot);
    assert.ok(lit > 0.4, 'the title shows on ' + (lit * 100).toFixed(0) + '% of the screen');
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect();
      return { w: b.width, h: b.height, pw: c.width, ph: c.height, hd: window.velmoth.hd,
        scrollable: document.documentElement.scrollHeight > window.innerHeight };
    });
    // 390 x 844: the full width, 585 CSS pixels tall, bars above and below; 3 pixels each.
    assert.equal(layout.w, 390);
    assert.equal(layout.h, 585);
    assert.equal(layout.pw, 1170);
    assert.equal(layout.ph, 1755);
    assert.equal(layout.hd, true, 'a 1755-pixel-high canvas uses the -hd sheets');
    assert.equal(layout.scrollable, false);
    // Only the set in use was downloaded.
    const fetched = await page.evaluate(() =>
      performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('/assets/')));
    assert.ok(fetched.some((n) => n.endsWith('/assets/Ground_Ground-hd.png')));
    assert.ok(!fetched.some((n) => n.endsWith('/assets/Ground_Ground.png')), 'the 1x sheet was fetched too');
    // The start came in one pack of this set; no frame list of the other set came at all.
    assert.ok(fetched.some((n) => n.endsWith('/assets/start-hd.pack')));
    assert.ok(!fetched.some((n) => /\/assets\/(start-1x\.pack|[^/]*\.plist)$/.test(n)), fetched.join(' '));
    await context.close();
  });

  it('opens Arcade, then Time Attack, and digs when the down button is touched', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, server.url, '?seed=3&epoch=' + EPOCH + '&mute=1');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(600); // the title's fade-in
    // One touch toggles the sound once: a touch that came back as a mouse click would
    // toggle it straight back.
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off by one touch');
    await sleep(300);
    assert.ok(findFrame(await dump(page), 'btnSound_OFF'), 'the sound switch flipped back');

    await touchFrame(page, 'btnArcade_OFF');
    await touchFrame(page, 'btnTimeAttack_OFF');
    const play = await waitFor(page, (d) => findFrame(d, 'btnDown_OFF'), 'the time attack');
    await sleep(4500); // the entry animation, after which digging starts
    const before = board(await dump(page));
    for (let i = 0; i < 4; i++) {
      await touchFrame(page, 'btnDown_OFF');
      await sleep(450);
    }
    const afterDigs = board(await dump(page));
    assert.notEqual(afterDigs, before, 'four digs left the board as it was');
    assert.ok(layerNames(play).some((n) => /^Game/.test(n)));
    await context.close();
  });

  it('keeps what the game saved across a reload, from IndexedDB', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, server.url, '?seed=5&epoch=' + EPOCH + '&mute=1');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(600);
    const read = () => page.evaluate(() => {
      try { return window.Module.FS.readFile('/saves/store.plist', { encoding: 'utf8' }); } catch (e) { return ''; }
    });
    const writes = await page.evaluate(() => window.velmoth.savesWritten());
    // The sound switch is a setting the game saves at once.
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off');
    await page.waitForFunction((n) => window.velmoth.savesWritten() > n, { timeout: 10000 }, writes);
    const saved = await read();
    assert.match(saved, /<plist/, 'store.plist was written');
    // A reload starts from nothing in memory: only IndexedDB has the save.
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    assert.equal(await read(), saved, 'the store read back from IndexedDB differs');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title again', 10000);
    await sleep(600);
    assert.ok(findFrame(await dump(page), 'btnSound_OFF'), 'the game did not keep its sound setting');
    assert.equal(await page.evaluate(() => window.velmoth.saveFailures()), 0);
    await context.close();
  });

  it('starts offline after one visit, from the service worker', async () => {
    const context = await browser.createBrowserContext();
    const own = await serve(root.root);
    const page = await phonePage(context, errors);
    await open(page, own.url, '?mute=1');
    const kept = await page.evaluate(() => window.velmoth.offlineReady());
    assert.ok(kept.kept > 10, 'the service worker kept ' + JSON.stringify(kept));
    await own.stop();
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    await waitFor(page, (d) => layerNames(d).includes('SplashLayer') || layerNames(d).includes('TitleLayer'),
      'the game, offline');
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await context.close();
  });

  it('goes to the background while hidden and comes back when shown', async () => {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, server.url, '?seed=2&epoch=' + EPOCH);
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 5000 });
    const hidden1 = await dump(page);
    await sleep(700);
    const hidden2 = await dump(page);
    assert.equal(hidden2.paused, true, 'hidden: the director is paused');
    assert.equal(hidden2.time, hidden1.time, 'hidden: the world stands still');
    assert.ok((await page.evaluate(() => window.velmoth.audioLog())).includes('music-pause'));
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
    await sleep(500);
    const shown = await dump(page);
    assert.equal(shown.paused, false, 'shown again: running');
    assert.ok(shown.time > hidden2.time, 'shown again: time moves on');
    assert.ok((await page.evaluate(() => window.velmoth.audioLog())).includes('music-resume'));
    await context.close();
  });

  it('logged no error to the console in the whole run', () => {
    assert.deepEqual(errors, []);
  });
});
