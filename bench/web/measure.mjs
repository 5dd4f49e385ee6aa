// The web page's budgets, measured: download size compressed, time to the first frame
// in headless Chromium, and the page's CPU while it waits at the menu. Prints a
// Markdown table; figures are recorded in README.md beside this file.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { Browser, serveFolder } from '../../tests/web/browser.mjs';

const kWeb = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web');
const kFiles = ['index.html', 'nocturnix.js', 'nocturnix.wasm', 'nocturnix.data'];
const kLoads = 7;
const kIdleSeconds = 10;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const rows = [];
let raw = 0, gzip = 0, brotli = 0;
for (const name of kFiles) {
  const data = readFileSync(path.join(kWeb, name));
  raw += data.length;
  gzip += zlib.gzipSync(data, { level: 9 }).length;
  brotli += zlib.brotliCompressSync(data).length;
}
const kB = (n) => `${(n / 1024).toFixed(0)} KiB`;
rows.push(['download, uncompressed', kB(raw), '']);
rows.push(['download, gzip -9', kB(gzip), gzip <= 1 << 20 ? 'within 1 MB' : 'OVER 1 MB']);
rows.push(['download, brotli', kB(brotli), brotli <= 1 << 20 ? 'within 1 MB' : 'OVER 1 MB']);

const server = await serveFolder(kWeb);
const browser = await Browser.launch();
try {
  const first = [];
  for (let i = 0; i < kLoads; i++) {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html?scale=1&n=${i}`);
    first.push(await page.waitFor('window.nocturnix.firstFrameMs'));
    await page.close();
  }
  const ms = median(first);
  rows.push([`first frame after navigation start (median of ${kLoads})`, `${ms.toFixed(0)} ms`,
    ms <= 1000 ? 'within 1 s' : 'OVER 1 s']);

  const page = await browser.newPage();
  await page.goto(`${server.url}index.html?scale=1&steps=${encodeURIComponent('key 1;wait 500')}`);
  await new Promise((r) => setTimeout(r, 2000));
  const before = await page.taskSeconds();
  const t0 = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, kIdleSeconds * 1000));
  const busy = (await page.taskSeconds()) - before;
  const share = (100 * busy) / (Number(process.hrtime.bigint() - t0) / 1e9);
  rows.push([`idle at the menu, main thread busy over ${kIdleSeconds} s`, `${share.toFixed(2)} % of a core`,
    share < 1 ? 'below 1 %' : 'OVER 1 %']);
  await page.close();
} finally {
  await browser.close();
  await server.close();
}

console.log('| measure | value | budget |\n|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
