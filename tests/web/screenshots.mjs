// The README's browser pictures: the site in chromium as a 390 x 844 phone (and one 360 x 800),
// seeded and scripted through the page's own test hooks, one fresh profile per picture.
// Usage (scripts/web-screenshots): node screenshots.mjs OUT_DIR
import fs from 'node:fs';
import path from 'node:path';

import { launch, makeRoot, open, phone, serve, sleep, waitFor } from './lib.mjs';

const out = path.resolve(process.argv[2] || 'docs');
const root = makeRoot();
const server = await serve(root.root);
const browser = await launch();

async function shot(name, script, ready, size = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Ratio 1 keeps the files small; the page still draws the -hd set for 844 pixels.
  await page.emulate({ ...phone, viewport: { ...phone.viewport, ...size, deviceScaleFactor: 1 } });
  root.writeData(name + '.txt', script);
  await open(page, server.url, '?seed=7&epoch=1700000000&mute=1&script=testdata/' + name + '.txt');
  await ready(page);
  const file = path.join(out, 'web-' + name + '.png');
  await page.screenshot({ path: file });
  console.log(file);
  await context.close();
}

try {
  await shot('title', '', async (page) => {
    await waitFor(page, (d) => d.scene.children.some((c) => c.class === 'TitleLayer'), 'the title', 10000);
    await sleep(1500);
  });
  let digs = '5 tap-frame btnArcade_OFF\n5.5 tap-frame btnTimeAttack_OFF\n';
  // Straight down: a run that stays clear of a falling block.
  for (const t of [9.5, 10, 10.5, 11, 11.5, 12]) digs += t + ' key down\n';
  await shot('play', digs, async (page) => {
    await page.waitForFunction(() => JSON.parse(window.velmoth.dump()).time > 14, { timeout: 30000 });
  });
  await shot('play-360x800', digs, async (page) => {
    await page.waitForFunction(() => JSON.parse(window.velmoth.dump()).time > 14, { timeout: 30000 });
  }, { width: 360, height: 800 });
  await shot('word-find', '5 tap-frame btnMinigame_OFF\n', async (page) => {
    await page.waitForFunction(() => JSON.parse(window.velmoth.dump()).time > 14, { timeout: 60000 });
  });
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(root.root, { recursive: true, force: true });
}
