// One tab plays at a time: a second tab of one browser shows "Velmoth is open in another tab"
// and starts nothing until "Play here"; taking over makes the first tab write what it holds and
// stop saving, and the new tab plays on from those saves; playing in the first tab again loads
// what the second saved. With Web Locks, and with the BroadcastChannel handshake of browsers
// that have none.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { findFrame, layerNames, phonePage, siteFixture, sleep, touchFrame, waitFor } from './lib.mjs';

const site = siteFixture();

async function sound(page) {
  await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 15000);
  await sleep(600);
  const d = await waitFor(page, (dd) => findFrame(dd, 'btnSound_ON') || findFrame(dd, 'btnSound_OFF'), 'the sound switch');
  return findFrame(d, 'btnSound_ON') ? 'ON' : 'OFF';
}

// Switches the sound and waits until that save reached IndexedDB.
async function switchSound(page, from) {
  const written = await page.evaluate(() => window.velmoth.savesWritten());
  await touchFrame(page, 'btnSound_' + from);
  await page.waitForFunction((n) => window.velmoth.savesWritten() > n && !window.velmoth.savesPending(), { timeout: 10000 }, written);
}

const notice = (page) => page.evaluate(() => {
  const n = document.getElementById('tabnote');
  return n && getComputedStyle(n).display !== 'none' ? n.querySelector('p').textContent : null;
});

describe('two tabs of one browser', () => {
  for (const mode of ['locks', 'channel']) {
    it('play one at a time and lose no save (' + mode + ')', async () => {
      const context = await site.browser.createBrowserContext();
      const url = site.server.url + '?mute=1&seed=3';
      const tabPage = async () => {
        const errors = [];
        const page = await phonePage(context, errors);
        if (mode === 'channel') {
          await page.evaluateOnNewDocument(() => {
            Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
          });
        }
        await page.goto(url, { waitUntil: 'load' });
        await page.waitForFunction(() => window.velmoth, { timeout: 20000 });
        return { page, errors };
      };

      const a = await tabPage();
      await a.page.evaluate(() => window.velmoth.ready);
      assert.equal(await a.page.evaluate(() => window.velmoth.tabMode()), mode);
      assert.equal(await sound(a.page), 'ON');
      await switchSound(a.page, 'ON');

      // The second tab waits at the notice, its game not started.
      const b = await tabPage();
      await b.page.waitForFunction(() => window.velmoth.tab() === 'waiting' &&
        document.getElementById('tabnote'), { timeout: 10000 });
      assert.equal(await notice(b.page), 'Velmoth is open in another tab');
      await sleep(500);
      assert.equal(await b.page.evaluate(() => window.Module._velmoth_frame_count ? window.Module._velmoth_frame_count() : 0), 0);
      assert.equal(await a.page.evaluate(() => window.velmoth.tab()), 'playing');

      // Play here: the first tab stops and says so; the second plays on from its saves.
      await b.page.bringToFront(); // the player looks at the tab they touch
      await b.page.click('#tabnote button');
      await b.page.evaluate(() => window.velmoth.ready);
      assert.equal(await sound(b.page), 'OFF', 'the first tab\'s save was lost');
      await a.page.waitForFunction(() => window.velmoth.tab() === 'taken', { timeout: 5000 });
      assert.equal(await notice(a.page), 'Velmoth is open in another tab');
      const aWritten = await a.page.evaluate(() => window.velmoth.savesWritten());
      const aFrames = await a.page.evaluate(() => window.Module._velmoth_frame_count());
      await a.page.evaluate(() => window.Module.velmothPersist('/saves/store.plist')); // as after a save
      await switchSound(b.page, 'OFF');
      await sleep(300);
      assert.equal(await a.page.evaluate(() => window.velmoth.savesWritten()), aWritten, 'the taken tab saved');
      assert.equal(await a.page.evaluate(() => window.Module._velmoth_frame_count()), aFrames, 'the taken tab played on');

      // Playing in the first tab again reads what the second saved; the second is taken.
      await a.page.bringToFront();
      await Promise.all([a.page.waitForNavigation({ waitUntil: 'load' }), a.page.click('#tabnote button')]);
      await a.page.waitForFunction(() => window.velmoth, { timeout: 20000 });
      await a.page.evaluate(() => window.velmoth.ready);
      assert.equal(await sound(a.page), 'ON', 'the second tab\'s save was lost');
      await b.page.waitForFunction(() => window.velmoth.tab() === 'taken', { timeout: 5000 });
      assert.deepEqual([...a.errors, ...b.errors], []);
      await context.close();
    });
  }
});
