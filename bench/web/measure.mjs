// The web page's budgets, measured in headless Chromium against the site as `make web`
// wrote it, served by `make serve-web`'s server (its brotli and gzip copies): what a
// first visit downloads, the first frame on an emulated slow 4G link and without one,
// canvas draws against display frames while a board plays, and the page's CPU at rest
// on every screen. Prints a Markdown table; figures are recorded in README.md beside
// this file.
import { statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser, serveSite } from '../../tests/web/browser.mjs';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kWeb = path.join(kRoot, 'build/web');
const kLoads = 5;
const kIdleSeconds = 5;
// Slow 4G as the budget names it: 150 ms of latency, 1.6 Mbit/s down.
const kSlow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const rows = [];
const kB = (n) => `${(n / 1024).toFixed(0)} KiB`;
const check = (ok, within, over) => (ok ? within : over);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// A fresh visit: no HTTP cache, no service worker, optionally over a throttled link.
async function visit(browser, url, network = null) {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.send('Network.setBypassServiceWorker', { bypass: true });
  if (network) await page.send('Network.emulateNetworkConditions', network);
  await page.goto(url);
  await page.waitFor('window.nocturnix?.firstFrameMs', 30000);
  return page;
}

const server = await serveSite(kWeb);
const browser = await Browser.launch();
try {
  // What a first visit downloads before and just after its first frame (the service
  // worker's own copies then come from the HTTP cache), as the server sent it.
  {
    const page = await visit(browser, `${server.url}index.html`);
    await new Promise((r) => setTimeout(r, 2000));
    const [bytes, files] = await page.eval(`(() => {
      const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      return [all.reduce((n, e) => n + e.transferSize, 0), all.map((e) => e.name.split('/').pop())];
    })()`);
    let raw = 0, gzip = 0, brotli = 0;
    for (const file of new Set(files.map((f) => (f === '' ? 'index.html' : f.split('?')[0])))) {
      const name = path.join(kWeb, file);
      raw += statSync(name).size;
      gzip += statSync(name + '.gz', { throwIfNoEntry: false })?.size ?? statSync(name).size;
      brotli += statSync(name + '.br', { throwIfNoEntry: false })?.size ?? statSync(name).size;
    }
    rows.push([`first visit: ${files.length} files, as stored`, kB(raw), '']);
    rows.push(['first visit, gzip copies', kB(gzip), check(gzip <= 250e3, 'within 250 KB', 'OVER 250 KB')]);
    rows.push(['first visit, brotli copies', kB(brotli), check(brotli <= 250e3, 'within 250 KB', 'OVER 250 KB')]);
    rows.push(['first visit, bytes on the wire (headers included)', kB(bytes),
      check(bytes <= 250e3, 'within 250 KB', 'OVER 250 KB')]);
    await page.close();
  }

  // The first frame: navigation start to the first canvas draw.
  for (const [what, network, budget] of [['slow 4G (150 ms, 1.6 Mbit/s)', kSlow4g, 1500], ['loopback', null, 1000]]) {
    const first = [];
    for (let i = 0; i < kLoads; i++) {
      const page = await visit(browser, `${server.url}index.html?n=${i}`, network);
      first.push(await page.eval('window.nocturnix.firstFrameMs'));
      await page.close();
    }
    const ms = median(first);
    rows.push([`first frame on ${what}, median of ${kLoads}`, `${ms.toFixed(0)} ms`,
      check(ms <= budget, `within ${budget / 1000} s`, `OVER ${budget / 1000} s`)]);
  }

  // Canvas draws against the display's frames while a board plays, second by second.
  {
    const page = await browser.newPage();
    await page.beforeLoad('window.displayFrames = 0; (function tick() { displayFrames++; requestAnimationFrame(tick); })();');
    await page.goto(`${server.url}index.html?steps=${encodeURIComponent('key 1;wait 500;key Left;key Left;key Enter')}`);
    await page.waitFor('window.nocturnix?.frames > 0');
    let worst = 0, draws = 0, display = 0;
    for (let s = 0; s < 3; s++) {
      const before = await page.eval('[window.nocturnix.frames, window.displayFrames]');
      await new Promise((r) => setTimeout(r, 1000));
      const after = await page.eval('[window.nocturnix.frames, window.displayFrames]');
      const d = after[0] - before[0], f = after[1] - before[1];
      if (d - f > worst - display || s === 0) [worst, display] = [d, f];
      draws += d;
    }
    rows.push(['a board playing: canvas draws in its busiest second / display frames then', `${worst} / ${display}`,
      check(worst <= display + 1, 'never above the display rate', 'ABOVE the display rate')]);
    await page.close();
  }

  // The page at rest on every screen: main-thread busy time over a few seconds.
  const screens = [
    ['design chooser', 'wait 100'],
    ['main menu', 'key 1;wait 500'],
    ['an article', 'key 1;wait 500;key Enter;wait 500'],
    ['a board at its pulsing prompt', 'key 1;wait 500;key Left;key Left;key Enter;wait 3000'],
    ['a picture', 'key 1;wait 500;key Right;key Up', ['Enter', 'Enter', 13, '\r']],
    ['the closing prompt', 'key 1;wait 500;key Esc;wait 2000'],
    ['the final screen', 'key 1;wait 500;key Esc;wait 2000;key Enter'],
  ];
  for (const [name, steps, key] of screens) {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html?steps=${encodeURIComponent(steps)}`);
    // A picture is held only for a person: a script shows it and goes on.
    if (key) {
      await page.waitFor('window.nocturnix?.frames > 0');
      await page.key(...key);
      await page.waitFor(`window.nocturnix.state === 'picture'`);
    }
    await new Promise((r) => setTimeout(r, 2000));
    const before = await page.taskSeconds();
    const t0 = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, kIdleSeconds * 1000));
    const busy = (await page.taskSeconds()) - before;
    const share = (100 * busy) / (Number(process.hrtime.bigint() - t0) / 1e9);
    rows.push([`at rest, ${name}: main thread busy over ${kIdleSeconds} s`, `${share.toFixed(2)} % of a core`,
      check(share < 1, 'below 1 %', 'OVER 1 %')]);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}

console.log('| measure | value | budget |\n|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
