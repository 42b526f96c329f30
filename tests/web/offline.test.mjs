// The first visit downloads the game once: the service worker it registers keeps the page's
// own downloads for offline play instead of fetching them again, and the next visit starts
// with the host gone.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { layerNames, open, phonePage, siteFixture, SUB, waitFor } from './lib.mjs';

const errors = [];
const site = siteFixture({ serveOptions: { log: true } });

describe('the first visit', () => {
  it('downloads every file once (the page, its scripts, the code, the assets), the worker included, and the next visit plays offline', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await phonePage(context, errors);
    await open(page, site.server.url, '?mute=1');
    const kept = await page.evaluate(() => window.velmoth.offlineReady());
    assert.ok(kept.kept > 10, 'the service worker kept ' + JSON.stringify(kept));
    // The worker has installed and kept what the visit used: whatever it asked for is logged.
    const asked = site.server.requests();
    const times = (p) => asked.filter((a) => a === p).length;
    assert.equal(times(SUB + 'velmoth.wasm'), 1, 'velmoth.wasm: ' + JSON.stringify(asked));
    const twice = [...new Set(asked)].filter((p) => times(p) > 1);
    assert.deepEqual(twice, [], 'downloaded again');
    assert.ok(times(SUB + 'assets.json') === 1 && asked.some((p) => p.startsWith(SUB + 'assets/')));
    // Nothing the worker keeps is missing: the host goes, the game starts.
    await page.evaluate(async () => {
      const r = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok));
      return r.active.state;
    });
    await site.server.stop();
    site.server = null;
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    await waitFor(page, (d) => layerNames(d).some((n) => n === 'SplashLayer' || n === 'TitleLayer'),
      'the game, offline');
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await context.close();
  });

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});
