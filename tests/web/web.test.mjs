// The browser build as a phone plays it: Debian's chromium, headless, emulating a 390 x 844
// phone at ratio 3 with touch, on the site scripts/serve-web serves under a sub-path.
// Run by scripts/test (through tests/web/run); they fail, never skip, when something is missing.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';

import {
  designHeight, dump, findFrame, labelAt, layerNames, open, phone, phonePage, serve, siteDir, siteFixture, sleep, texts, toPage, touchFrame, traceBy, viewBox, waitFor, wordBoard, wordPath,
} from './lib.mjs';

const EPOCH = 1800000000;
const errors = [];
const site = siteFixture();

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

// From the title through a whole word-find game of ten questions, each answer traced by one
// finger as a player would, to the result board; returns its dump.
async function playWordFind(page) {
  await touchFrame(page, 'btnMinigame_OFF');
  await touchFrame(page, 'findbtnFour_OFF');
  await waitFor(page, (d) => texts(d).includes('Start'), 'the word-find countdown', 20000);
  const left = (d) => labelAt(d, 96, designHeight(d) - 77); // the questions still to answer
  for (let tries = 0; tries < 60; tries++) {
    const d = await dump(page);
    if (texts(d).includes('Result')) return d;
    const path = wordPath(wordBoard(d));
    // Between boards (or before the first one takes touches) a trace is refused: try again.
    if (path) await traceBy(page, path);
    const before = left(d);
    const end = Date.now() + 1000;
    while (Date.now() < end && left(await dump(page)) === before) await sleep(100);
  }
  return waitFor(page, (d) => texts(d).includes('Result'), 'the word-find result', 10000);
}

// The saves as IndexedDB holds them (emscripten's IDBFS: one database per mount point).
function savedInIndexedDb(page, file) {
  return page.evaluate((key) => new Promise((resolve) => {
    const open = indexedDB.open('/saves');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      try {
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      } finally {
        db.close();
      }
    };
  }), '/saves/' + file);
}

// The colours of the page at CSS points, from a screenshot read back in the page itself.
async function pixels(page, points) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (png, pts) => {
    const bytes = Uint8Array.from(atob(png), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const scale = bitmap.width / window.innerWidth;
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data)
      .slice(0, 3));
  }, shot, points);
}

// A height on a result board, given for the 480-point screen: the board stays centred.
const onBoard = (d, y) => y + (designHeight(d) - 480) / 2;

// Seconds of a "MM:SS" read-out.
const seconds = (text) => Number(text.slice(0, 2)) * 60 + Number(text.slice(3));

describe('the browser build on a phone', () => {
  it('shows the splash, then the title, drawn at the phone\'s pixel ratio', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?seed=1&epoch=' + EPOCH + '&mute=1');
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
    // Decoded off the page's thread: on it, a sheet held the page for tens of milliseconds.
    const decodes = await page.evaluate(() => window.velmoth.pictureDecodes());
    assert.ok(decodes.worker > 3 && decodes.page === 0, 'pictures decoded ' + JSON.stringify(decodes));
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect();
      return { w: b.width, h: b.height, pw: c.width, ph: c.height, hd: window.velmoth.hd,
        scrollable: document.documentElement.scrollHeight > window.innerHeight };
    });
    // 390 x 844: the whole screen (the game is 692 points tall there), drawn at ratio 2, not
    // the phone's 3.
    assert.equal(layout.w, 390);
    assert.equal(layout.h, 844);
    assert.equal(layout.pw, 780);
    assert.equal(layout.ph, 1688);
    assert.equal(layout.hd, true, 'a 1688-pixel-high canvas uses the -hd sheets');
    // No bars: the top and the bottom rows of the screen are the game's picture.
    const edges = await pixels(page, [40, 120, 195, 270, 350].flatMap((x) => [[x, 0.5], [x, 843.5]]));
    for (const [i, rgb] of edges.entries()) {
      assert.ok(!rgb.every((v) => v < 8), (i % 2 ? 'bottom' : 'top') + ' row is black at ' + i + ' ' + rgb);
    }
    assert.equal(layout.scrollable, false);
    // Only the set in use was downloaded.
    const fetched = await page.evaluate(() =>
      performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('/assets/')));
    assert.ok(fetched.some((n) => n.endsWith('/assets/Ground_Ground-hd.webp')));
    assert.ok(!fetched.some((n) => /\/assets\/Ground_Ground\.(png|webp)$/.test(n)), 'the 1x sheet was fetched too');
    // The start came in one pack of this set; no frame list of the other set came at all.
    assert.ok(fetched.some((n) => n.endsWith('/assets/start-hd.pack')));
    assert.ok(!fetched.some((n) => /\/assets\/(start-1x\.pack|[^/]*\.plist)$/.test(n)), fetched.join(' '));
    await context.close();
  });

  it('opens Arcade, then Time Attack, and digs when the down button is touched', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?seed=3&epoch=' + EPOCH + '&mute=1');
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
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?seed=5&epoch=' + EPOCH + '&mute=1');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(600);
    const read = () => page.evaluate(() => {
      try { return window.Module.FS.readFile('/saves/store.plist', { encoding: 'utf8' }); } catch (e) { return ''; }
    });
    const writes = await page.evaluate(() => window.velmoth.savesWritten());
    // The sound switch is a setting the game saves at once.
    await touchFrame(page, 'btnSound_ON');
    await waitFor(page, (d) => findFrame(d, 'btnSound_OFF'), 'the sound switched off');
    await page.waitForFunction((n) => window.velmoth.savesWritten() > n && !window.velmoth.savesPending(), { timeout: 10000 }, writes);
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

  it('keeps a word-find best time written at the result across a reload', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?seed=11&epoch=' + EPOCH + '&mute=1');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(600);
    const first = await playWordFind(page);
    // The first game ever: a new record, no earlier one.
    const time = labelAt(first, 230.4, onBoard(first, 355.2));
    assert.match(time || '', /^\d\d:\d\d$/, 'no time on the result board: ' + texts(first));
    assert.ok(texts(first).includes('New'), 'the first result is no record: ' + texts(first));
    assert.equal(labelAt(first, 230.4, onBoard(first, 316.8)), '--.--');
    // The record of the language the page plays in (English here: its own key).
    const record = new RegExp('<key>f(?:En)?BestTimeKey</key>\\s*<integer>' + seconds(time) + '</integer>');
    // Written through to IndexedDB at the result, so a tab closed now keeps it.
    const end = Date.now() + 10000;
    let stored = null;
    while (Date.now() < end && !record.test(stored || '')) {
      stored = await savedInIndexedDb(page, 'store.plist');
      await sleep(100);
    }
    assert.match(stored || '', record, 'IndexedDB does not hold the best time ' + time);

    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    const back = await page.evaluate(() => window.Module.FS.readFile('/saves/store.plist', { encoding: 'utf8' }));
    assert.match(back, record, 'the reloaded game did not read the best time back');
    // The game shows it as the best so far on the next result board.
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title again', 10000);
    await sleep(600);
    const second = await playWordFind(page);
    assert.equal(labelAt(second, 230.4, onBoard(second, 316.8)), time, 'the result board shows another best time');
    assert.equal(await page.evaluate(() => window.velmoth.saveFailures()), 0);
    await context.close();
  });

  it('fills a tall screen at the held pixel ratio and keeps bars beyond 2:3 to 4:9 in a desktop window; touches still land',
    async () => {
      const context = await site.browser.createBrowserContext();
      const page = await phonePage(context, errors);
      await open(page, site.server.url, '?seed=6&epoch=' + EPOCH + '&mute=1');
      await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
      await sleep(600);
      const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
      // The canvas in CSS pixels and in drawn pixels; the sound switch each time after. Leaving
      // the phone's emulation reloads the page (the sound setting comes back from the save).
      const cases = [
        { what: 'the phone', viewport: phone.viewport, css: [390, 844], px: [780, 1688], sound: 'OFF',
          fills: true },
        { what: 'a phone of another shape', viewport: { ...phone.viewport, width: 360, height: 740 },
          css: [360, 740], px: [720, 1480], sound: 'ON' },
        { what: 'a desktop window', viewport: desktop, css: [533, 800], px: [533, 800], sound: 'OFF',
          mouse: true, reloads: true, fills: true },
        { what: 'a 1:2 window at ratio 2', viewport: { ...desktop, width: 600, height: 1200, deviceScaleFactor: 2 },
          css: [600, 1200], px: [1200, 2400], sound: 'ON', mouse: true },
        { what: 'a window taller than 4:9', viewport: { ...desktop, width: 600, height: 1400, deviceScaleFactor: 2 },
          css: [600, 1350], px: [1200, 2700], sound: 'OFF', mouse: true },
      ];
      let sound = 'ON';
      for (const c of cases) {
        await page.setViewport(c.viewport);
        if (c.reloads) {
          await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
          await page.evaluate(() => window.velmoth.ready);
          await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
          await sleep(600);
        }
        await page.waitForFunction((w, h) => {
          const canvas = document.getElementById('canvas');
          return canvas.width === w && canvas.height === h;
        }, { timeout: 10000 }, c.px[0], c.px[1]).catch(() => {});
        const box = await page.evaluate(() => {
          const canvas = document.getElementById('canvas');
          const b = canvas.getBoundingClientRect();
          return { left: b.left, top: b.top, w: b.width, h: b.height, pw: canvas.width, ph: canvas.height };
        });
        const { width: vw, height: vh } = c.viewport;
        assert.deepEqual([box.w, box.h, box.pw, box.ph], [...c.css, ...c.px], c.what + ': canvas size');
        assert.equal(box.left, (vw - box.w) / 2, c.what + ': not centred across');
        assert.equal(box.top, (vh - box.h) / 2, c.what + ': not centred down');
        // The screen on show keeps the shape it was built for (the next one takes the new
        // shape): its picture fills its view to the corners; the bars around it are black.
        const v = await viewBox(page);
        if (c.fills) assert.deepEqual([v.w, v.h].map(Math.round), c.css, c.what + ': the view does not fill the canvas');
        const inset = 0.03;
        const inside = [[inset, inset], [1 - inset, inset], [inset, 1 - inset], [1 - inset, 1 - inset]]
          .map(([fx, fy]) => [v.left + fx * v.w, v.top + fy * v.h]);
        const bars = v.w < vw - 2 ? [[v.left / 2, vh / 2], [(vw + v.left + v.w) / 2, vh / 2]] :
          v.h < vh - 2 ? [[vw / 2, v.top / 2], [vw / 2, (vh + v.top + v.h) / 2]] : [];
        const colours = await pixels(page, [...inside, ...bars]);
        for (const [i, rgb] of colours.entries()) {
          const dark = rgb.every((x) => x < 8);
          if (i < 4) assert.ok(!dark, c.what + ': no picture at view corner ' + i + ' ' + rgb);
          else assert.ok(dark, c.what + ': the bar is not black ' + rgb);
        }
        // A press on the switch where it is drawn now flips it.
        const n = findFrame(await dump(page), 'btnSound_' + sound);
        assert.ok(n, c.what + ': no sound switch showing ' + sound);
        const p = await toPage(page, n.worldX, n.worldY);
        if (c.mouse) await page.mouse.click(p.x, p.y);
        else await page.touchscreen.tap(p.x, p.y);
        await waitFor(page, (d) => findFrame(d, 'btnSound_' + c.sound), c.what + ': the switch to flip');
        sound = c.sound;
        await sleep(300);
      }
      await context.close();
    });

  it('opens share and more apps in a new tab at the address links.json names', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    // The pages are out on the net: what counts is what the game hands the browser.
    await page.evaluateOnNewDocument(() => {
      window.openedTabs = [];
      window.open = (...args) => { window.openedTabs.push(args); return null; };
      // A browser that asks for Japanese first: the game starts in it, and shares in it.
      Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'en-US'] });
    });
    await open(page, site.server.url, '?seed=9&epoch=' + EPOCH + '&mute=1');
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    await sleep(600);
    const links = JSON.parse(fs.readFileSync(path.join(siteDir, 'links.json'), 'utf8'));
    // Shared and reviewed is the site the game is played on, as a browser game, not a store page.
    const message = 'ブラウザゲーム「ヴェルモス!」 ' + site.server.url + ' #velmoth ';
    assert.ok(!('review' in links), 'links.json names a review page: the site is reviewed here');
    assert.match(await page.evaluate(() => window.Module.FS.readFile('/links/links.conf', { encoding: 'utf8' })),
      new RegExp('^review = ' + site.server.url.replace(/[.]/g, '\\.') + '$', 'm'));
    const cases = [
      { frame: 'btnTwitter_OFF', command: 'twitter@' + message, link: links.twitter },
      { frame: 'btnFacebook_OFF', command: 'facebook@' + message, link: links.facebook },
      { frame: 'btnLine_OFF', command: 'line@' + message, link: links.line },
      { frame: 'btnMyApps_OFF', command: 'myURL', link: links.myURL },
    ];
    for (const c of cases) {
      const before = await page.evaluate(() => window.openedTabs.length);
      await touchFrame(page, c.frame);
      await page.waitForFunction((n) => window.openedTabs.length > n, { timeout: 5000 }, before);
      const [url, ...how] = (await page.evaluate(() => window.openedTabs)).at(-1);
      assert.deepEqual(how, ['_blank', 'noopener,noreferrer'], c.frame);
      assert.equal((await page.evaluate(() => window.velmoth.commandsLog())).at(-1), c.command);
      if (c.link.includes('{text}')) {
        // The message goes into the address fully escaped, and comes back out whole.
        const [head, tail] = c.link.split('{text}');
        assert.ok(url.startsWith(head) && url.endsWith(tail), c.frame + ': ' + url);
        const text = url.slice(head.length, url.length - tail.length);
        assert.match(text, /^[A-Za-z0-9_.~%-]*$/, c.frame + ': not escaped: ' + text);
        assert.equal(decodeURIComponent(text), message, c.frame);
      } else {
        assert.equal(url, c.link, c.frame);
      }
      await sleep(300);
    }
    await context.close();
  });

  it('starts offline after one visit, from the service worker', async () => {
    const context = await site.browser.createBrowserContext();
    const own = await serve(site.root.root);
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
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?seed=2&epoch=' + EPOCH);
    await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 5000 });
    const hidden1 = await dump(page);
    const adverts = async () =>
      (await page.evaluate(() => window.velmoth.commandsLog())).filter((l) => l === 'showInter').length;
    const advertsHidden = await adverts();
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
    // Back in the foreground, the full-screen advertisement is asked for once.
    assert.equal(await adverts(), advertsHidden + 1, 'showInter on coming back');
    await context.close();
  });

  it('logged no error to the console in the whole run', () => {
    assert.deepEqual(errors, []);
  });
});
