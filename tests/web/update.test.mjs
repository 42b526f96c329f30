// The service worker's update path, as a player meets it: a visit to build A, then build B is
// served at the same address (one changed file, hence a new worker). The visit that finds B
// runs A to the end, B takes over once that visit has its files, the next visit runs B with
// A's cache gone, and B then plays offline. The changed file is links.json, so "which build
// runs" is what the game opens for its "more apps" button, in a new tab.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  SUB, launch, layerNames, open, phonePage, repo, serve, siteDir, sleep, touchFrame, waitFor,
} from './lib.mjs';

const errors = [];
let root, server, browser;

// A copy of the built site (linked, file by file) with its own links.json, stamped by the same
// script as scripts/build-web and dated `when` (a server answers "not modified" to a worker
// of the same second); returns the worker's version.
function makeBuild(dir, links, when) {
  fs.mkdirSync(path.join(dir, 'assets'), { recursive: true });
  for (const name of fs.readdirSync(siteDir)) {
    // The files this build has of its own, and their compressed copies (stale here).
    if (['assets', 'assets.json', 'links.json', 'sw.js'].includes(name.replace(/\.(br|gz)$/, ''))) continue;
    fs.symlinkSync(path.join(siteDir, name), path.join(dir, name));
  }
  for (const name of fs.readdirSync(path.join(siteDir, 'assets'))) {
    fs.symlinkSync(path.join(siteDir, 'assets', name), path.join(dir, 'assets', name));
  }
  const base = JSON.parse(fs.readFileSync(path.join(siteDir, 'links.json'), 'utf8'));
  fs.writeFileSync(path.join(dir, 'links.json'), JSON.stringify({ ...base, ...links }));
  execFileSync('python3', [path.join(repo, 'scripts/web-stamp'), dir, path.join(repo, 'app/web/site/sw.js')]);
  for (const name of ['assets.json', 'links.json', 'sw.js']) fs.utimesSync(path.join(dir, name), when, when);
  return /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

// Serves `build` at SUB from now on (the link is replaced in one step).
function switchTo(build) {
  const link = path.join(root, SUB).replace(/\/$/, '');
  fs.symlinkSync(build, link + '.next');
  fs.renameSync(link + '.next', link);
}

const velmothCaches = (page) =>
  page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('velmoth:')));
const versionOf = (key) => key.slice(key.lastIndexOf(':') + 1);
const linksRead = (page) =>
  page.evaluate(() => window.Module.FS.readFile('/links/links.conf', { encoding: 'utf8' }));

// Touches "more apps" on the title; returns what window.open was given and the tab it opened.
async function openMoreApps(page, context) {
  await waitFor(page, (d) => layerNames(d).includes('TitleLayer'), 'the title', 10000);
  await sleep(600);
  const opened = await page.evaluate(() => window.openedTabs.length);
  await touchFrame(page, 'btnMyApps_OFF');
  await page.waitForFunction((n) => window.openedTabs.length > n, { timeout: 5000 }, opened);
  const call = (await page.evaluate(() => window.openedTabs)).at(-1);
  const tab = await context.waitForTarget((t) => t.url() === call[0], { timeout: 5000 });
  return { call, tab };
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'velmoth-update-'));
  fs.mkdirSync(path.dirname(path.join(root, SUB)), { recursive: true });
  server = await serve(root);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

describe('a new build of the site', () => {
  it('takes over from the old one on the next visit, drops its cache and plays offline', async () => {
    const apps = (build) => 'http://127.0.0.1:' + server.port + '/apps?build=' + build;
    const now = Date.now() / 1000;
    const a = makeBuild(path.join(root, 'a'), { myURL: apps('a') }, now - 3600);
    const b = makeBuild(path.join(root, 'b'), { myURL: apps('b') }, now);
    assert.notEqual(a, b, 'a changed file gave the same worker version');
    switchTo(path.join(root, 'a'));

    const context = await browser.createBrowserContext();
    const page = await phonePage(context, errors);
    // What the game hands window.open, kept as it opens the tab.
    await page.evaluateOnNewDocument(() => {
      const open = window.open.bind(window);
      window.openedTabs = [];
      window.open = (...args) => { window.openedTabs.push(args); return open(...args); };
    });
    const url = server.url + '?seed=4&mute=1';
    await open(page, url);
    await page.evaluate(() => window.velmoth.offlineReady());
    assert.deepEqual((await velmothCaches(page)).map(versionOf), [a]);
    const first = await openMoreApps(page, context);
    assert.deepEqual(first.call, [apps('a'), '_blank', 'noopener,noreferrer']);
    await (await first.tab.page())?.close();

    // B is served. This visit still runs A, whole; B waits for it, then takes over.
    switchTo(path.join(root, 'b'));
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    assert.match(await linksRead(page), /build=a/, 'the visit that found B mixed the builds');
    // Chrome lets the new worker in only once the old one has no work left, which it may
    // still hold (until it goes idle, 30 s) after the page has all it needs.
    const end = Date.now() + 45000;
    let kept = [];
    while (Date.now() < end) {
      kept = (await velmothCaches(page)).map(versionOf);
      if (kept.length === 1 && kept[0] === b) break;
      await sleep(200);
    }
    assert.deepEqual(kept, [b], 'the new build did not replace the old cache: ' + await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const s = (w) => w && w.state + ' ' + w.scriptURL;
      return JSON.stringify({ active: s(r.active), waiting: s(r.waiting), installing: s(r.installing) });
    }));

    // The next visit runs B.
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    const second = await openMoreApps(page, context);
    assert.equal(second.call[0], apps('b'));
    await (await second.tab.page())?.close();
    await page.evaluate(() => window.velmoth.offlineReady());

    // And B plays offline.
    await server.stop();
    server = null;
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.velmoth.ready);
    await waitFor(page, (d) => layerNames(d).some((n) => n === 'SplashLayer' || n === 'TitleLayer'),
      'the game, offline');
    assert.match(await linksRead(page), /build=b/);
    assert.deepEqual((await velmothCaches(page)).map(versionOf), [b]);
    await context.close();
  });

  it('logged no error to the console', () => {
    assert.deepEqual(errors, []);
  });
});
