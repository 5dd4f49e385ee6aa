// Loading and hosting the page in headless Chromium: a progress line while the files
// load, plain messages for a page opened from disk and for a missing file, scripts in
// the fragment, the compressed copies served with their encoding, and the page opening
// again with no network once visited, installable as a web app.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import zlib from 'node:zlib';

import { serveFolder, serveSite } from './browser.mjs';
import { browserForTests, kWeb } from './screens.mjs';

const harness = browserForTests();
const scratch = mkdtempSync(path.join(tmpdir(), 'nocturnix-hosting-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const said = `document.getElementById('said')?.textContent`;
const loading = `document.getElementById('loading')?.textContent`;

// A copy of the site's own files (not the text edition), without those `leave` names.
function siteCopy(name, leave = []) {
  const out = mkdtempSync(path.join(scratch, name + '-'));
  for (const file of readdirSync(kWeb)) {
    if (leave.includes(file) || !statSync(path.join(kWeb, file)).isFile()) continue;
    copyFileSync(path.join(kWeb, file), path.join(out, file));
  }
  return out;
}

async function withPage(run, width, height) {
  const page = await harness.browser.newPage(width, height);
  try {
    await run(page);
  } finally {
    await page.close();
  }
}

test('a progress line shows while the files load, and goes once the reader runs', async () => {
  await withPage(async (page) => {
    // About 1.6 Mbit/s with 150 ms of latency: the files take a while.
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 200 * 1024, uploadThroughput: 90 * 1024,
    });
    await page.send('Page.navigate', { url: harness.server.url + 'index.html' });
    const seen = await page.waitFor(`(${loading} || '').match(/^Loading the reader: [1-9]\\d* (of \\d+ )?KB$/)?.[0]`);
    assert.ok(seen);
    await page.waitFor('window.nocturnix?.frames > 0');
    assert.equal(await page.eval(`document.getElementById('loading')`), null);
    assert.deepEqual(page.errors, []);
  });
});

test('a page opened from disk says what to do', async () => {
  await withPage(async (page) => {
    await page.goto('file://' + path.join(kWeb, 'index.html'));
    const text = await page.waitFor(loading);
    assert.match(text, /opened from a file/);
    assert.match(text, /make serve-web/);
    assert.match(text, /python3 -m http\.server/);
    assert.equal(await page.eval('window.nocturnixLoading.state'), 'failed');
  });
});

test('a missing file is named on the page', async () => {
  for (const file of ['nocturnix.wasm', 'nocturnix.data', 'nocturnix.js']) {
    const server = await serveFolder(siteCopy('missing', [file]));
    try {
      await withPage(async (page) => {
        await page.goto(server.url + 'index.html');
        const text = await page.waitFor(`window.nocturnixLoading.state === 'failed' && ${loading}`);
        assert.equal(text.startsWith(`${file} is missing from this site (HTTP 404)`), true, text);
        assert.match(text, /make web/);
      });
    } finally {
      await server.close();
    }
  }
});

test('a damaged program is named on the page', async () => {
  const dir = siteCopy('damaged');
  writeFileSync(path.join(dir, 'nocturnix.wasm'), 'not a program');
  const server = await serveFolder(dir);
  try {
    await withPage(async (page) => {
      await page.goto(server.url + 'index.html');
      const text = await page.waitFor(`window.nocturnixLoading.state === 'failed' && ${loading}`);
      assert.match(text, /^nocturnix\.wasm is damaged \(.+\)\. Build the site again \(make web\)/);
    });
  } finally {
    await server.close();
  }
});

test('a script in the fragment plays as one in the query', async () => {
  await withPage(async (page) => {
    await page.goto(harness.server.url + 'index.html#steps=' + encodeURIComponent('key 1;wait 500;key Right'));
    await page.waitFor(`${said} === 'Logos, item 1 of 8: Midnight Circuit logo, by Vexkirra, art'`);
    assert.deepEqual(page.errors, []);
  });
});

function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, status: res.statusCode, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('the compressed copies are served with their encoding, and the page runs from them', async () => {
  const server = await serveSite(kWeb);
  try {
    const wasm = readFileSync(path.join(kWeb, 'nocturnix.wasm'));
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
      { accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync },
      { accept: 'br;q=0, gzip', encoding: 'gzip', decode: zlib.gunzipSync },
      { accept: '', encoding: undefined, decode: (b) => b },
    ];
    for (const c of cases) {
      const r = await get(server.url + 'nocturnix.wasm', c.accept);
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
      assert.equal(r.headers['content-type'], 'application/wasm');
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.ok(c.decode(r.body).equals(wasm), c.accept);
    }
    assert.equal((await get(server.url + 'no-such-file.js', 'br')).status, 404);
    assert.equal((await get(server.url + '../Makefile')).status, 404);
    await withPage(async (page) => {
      await page.goto(server.url + '?blink=0');
      await page.waitFor(`${said} === 'Menu design 1 of 8: Midnight Circuit - Vexkirra [UMBRA]'`);
      assert.deepEqual(page.errors, []);
    });
  } finally {
    await server.close();
  }
});

test('once visited, the page opens with no network, and can be installed', async () => {
  const server = await serveFolder(siteCopy('offline'));
  let closed = false;
  try {
    await withPage(async (page) => {
      await page.goto(server.url + 'index.html');
      await page.waitFor('window.nocturnix?.frames > 0');
      await page.waitFor(`Promise.race([navigator.serviceWorker.ready.then((r) => r.active?.state === 'activated'),
        new Promise((r) => setTimeout(() => r(false), 500))])`);
      const { errors } = await page.send('Page.getInstallabilityErrors');
      assert.deepEqual(errors ?? [], []);

      // The server is gone: the page and the reader come from what was kept.
      await server.close();
      closed = true;
      await page.goto(server.url + 'index.html?blink=0#steps=' + encodeURIComponent('key 1;wait 500'));
      await page.waitFor(`${said} === 'Credits, item 1 of 4: Introduction, by Nightjar'`);
      assert.deepEqual(page.errors, []);
    });
  } finally {
    if (!closed) await server.close();
  }
});
