// What the browser tests compare: the headless runner's view of a script (PNG with the
// pointer, text rows, state) and the page's canvas, pixel for pixel.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Browser, serveFolder } from './browser.mjs';
import { readPng } from './png.mjs';

export const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const kWeb = path.join(kRoot, 'build/web');
export const kWidth = 640, kHeight = 400;
const kReplay = path.join(kRoot, 'build/bin/nocturnix-replay');
const kIssue = path.join(kRoot, 'build/issue');

let scratch = null;
let runs = 0;

// A test file's browser and the built page served on loopback, started before its
// tests and ended after them: {browser, server} once started.
export function browserForTests() {
  const env = {};
  before(async () => {
    env.server = await serveFolder(kWeb);
    env.browser = await Browser.launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
    scratch = null;
  });
  return env;
}

// The headless runner's view of a script: PNG (with the pointer), text rows, state.
export function replay(steps) {
  scratch ??= mkdtempSync(path.join(tmpdir(), 'nocturnix-web-test-'));
  const base = path.join(scratch, `replay${++runs}`);
  execFileSync(kReplay, ['--dir', kIssue, '--keys', steps, '--pointer', '--png', `${base}.png`,
    '--text', `${base}.txt`, '--state', `${base}.state`]);
  const state = Object.fromEntries(readFileSync(`${base}.state`, 'utf8').trim().split('\n')
    .map((line) => line.split(/=(.*)/s).slice(0, 2)));
  return { png: readPng(`${base}.png`), text: readFileSync(`${base}.txt`, 'utf8').split('\n'), state };
}

export async function canvasRgb(page) {
  const base64 = await page.eval(`(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, ${kWidth}, ${kHeight}).data;
    const out = new Uint8Array(${kWidth * kHeight * 3});
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { out[j] = d[i]; out[j + 1] = d[i + 1]; out[j + 2] = d[i + 2]; }
    let s = '';
    for (let i = 0; i < out.length; i += 0x8000) s += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// Pixels that differ, skipping those `skip(x, y)` names; the first as a cell.
function compare(actual, expected, rows, skip) {
  let count = 0, first = null;
  const cellHeight = kHeight / rows;
  for (let y = 0; y < kHeight; y++) {
    for (let x = 0; x < kWidth; x++) {
      if (skip && skip(x, y)) continue;
      const o = (y * kWidth + x) * 3;
      if (actual[o] !== expected[o] || actual[o + 1] !== expected[o + 1] || actual[o + 2] !== expected[o + 2]) {
        count++;
        first ??= `column ${(x >> 3) + 1}, row ${Math.floor(y / cellHeight) + 1}`;
      }
    }
  }
  return { count, first };
}

// Waits until the canvas shows `expected` (a screen may still settle, or pulse): fails
// with the difference of the last look, and keeps that canvas for a person to see.
export async function expectCanvas(page, expected, name, { rows = 25, skip = null, ms = 20000 } = {}) {
  const end = Date.now() + ms;
  for (;;) {
    const actual = await canvasRgb(page);
    const diff = compare(actual, expected.rgb, rows, skip);
    if (diff.count === 0) return actual;
    if (Date.now() > end) {
      const file = path.join(tmpdir(), `nocturnix-web-${name}.rgb`);
      writeFileSync(file, actual);
      assert.fail(`${name}: ${diff.count} pixels differ from the headless PNG, first at ${diff.first} (canvas RGB in ${file})`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The page's point (CSS pixels) at the middle of a text cell (1-based) of a screen of
// `rows` rows, wherever and however large the canvas is drawn.
export async function cellPoint(page, col, row, rows = 50) {
  return page.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left + ${(col - 0.5) * 8} * r.width / ${kWidth},
            r.top + ${(row - 0.5) * (kHeight / rows)} * r.height / ${kHeight}]; })()`);
}
