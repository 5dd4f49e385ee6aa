// The page by touch alone (an emulated phone) and by a mouse alone (a desktop): every
// screen is reached without a keyboard, and each lands where the headless runner's
// script of the same input lands, pixel for pixel. Then how the screen is laid out
// and how often it is drawn.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForTests, cellPoint, expectCanvas, replay } from './screens.mjs';

const kPhone = [390, 844, { scale: 3, touch: true }];
const env = browserForTests();

function url(params) {
  return env.server.url + 'index.html?' + new URLSearchParams({ blink: '0', ...params });
}

test('a tap on a box item opens that item, not the highlighted one', async () => {
  const page = await env.browser.newPage(...kPhone);
  try {
    const start = 'key 1;wait 500';
    await page.goto(url({ steps: start }));
    const menu = replay(start);
    await expectCanvas(page, menu.png, 'phone-menu', { rows: 50 });
    const row = menu.text.findIndex((line) => line.includes('Poems1')) + 1;
    const col = menu.text[row - 1].indexOf('Poems1') + 1;
    await page.tap(...(await cellPoint(page, col, row)));
    const section = `${start};move ${col} ${row};click ${col} ${row}`;
    const box = replay(section);
    await expectCanvas(page, box.png, 'phone-section', { rows: 50 });
    // The fifth item stands on row y1 + 10.
    const itemCol = Number(box.state.x1) + 2, itemRow = Number(box.state.y1) + 10;
    await page.tap(...(await cellPoint(page, itemCol, itemRow)));
    const article = replay(`${section};move ${itemCol} ${itemRow};click ${itemCol} ${itemRow};wait 300`);
    assert.equal(article.state.currentselect, '5');
    await expectCanvas(page, article.png, 'phone-fifth-item');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

// A whole session without a keyboard, by `press` (a tap or a click) on the canvas and
// the on-screen keys, and `scroll` (swipes, or the wheel) in an article: the chooser
// (a design's line, or `byDigit` the bar's digit), a section, its fifth item paged to
// its end, a board played to its prompt, a picture, Escape to the farewell, and
// starting again. `steps` follows along as the headless runner's script of the same
// input.
async function wholeSession(page, name, { press, scroll, hovers = false, byDigit = false }) {
  let steps = '';
  const then = (more) => (steps = steps ? `${steps};${more}` : more);
  const expect = (what, rows = 50) => expectCanvas(page, replay(steps).png, `${name}-${what}`, { rows });
  const pressCell = async (col, row, rows = 50) => {
    await press(...(await cellPoint(page, col, row, rows)));
    then(`move ${col} ${row};click ${col} ${row}`);
  };
  const barKey = async (key) => {
    const point = await page.eval(`(() => { const b = [...document.querySelectorAll('#keybar button')]
      .find((b) => b.getAttribute('aria-label') === ${JSON.stringify(key)} && b.offsetParent);
      if (!b) return null; const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    assert.ok(point, `the key bar offers ${key}`);
    await press(...point);
  };
  // A press ends a picture and goes no further; a mouse stays where it pressed, and
  // the pointer follows it there once the picture has gone.
  const endPicture = async (col, row) => {
    await page.waitFor(`window.nocturnix.state === 'picture'`);
    await press(...(await cellPoint(page, col, row)));
    if (hovers) then(`move ${col} ${row}`);
  };
  const digitsShown = () => page.eval(`!document.querySelector('#keybar .digits').hidden`);

  await page.waitFor('window.nocturnix.frames > 0');
  await expect('chooser');
  assert.equal(await digitsShown(), true, 'the digits while the chooser shows');
  if (byDigit) {
    await barKey('Design 2');
    then('key 2');
  } else {
    await pressCell(30, 29); // the second design's line
  }
  await endPicture(40, 40); // the opening picture
  then('wait 500');
  const menu = replay(steps);
  await expect('menu');
  assert.equal(await digitsShown(), false);

  // Poems1, its fifth item, paged to its end by the bar and by the finger or the wheel.
  const captions = menu.text[Number(menu.state.TBLOCY) - 1];
  const captionCell = (caption) => [captions.indexOf(caption) + 1, Number(menu.state.TBLOCY)];
  await pressCell(...captionCell('Poems1'));
  const box = replay(steps).state;
  await pressCell(Number(box.x1) + 2, Number(box.y1) + 10);
  then('wait 300');
  await expect('article', 25);
  const scrollBy = async (lines, way) => {
    await scroll(lines, way);
    then(`wheel ${way} ${lines}`);
  };
  await scrollBy(20, 'down');
  await expect('article-scrolled', 25);
  let pages = 0;
  while (replay(`${steps}${';key PgDn'.repeat(pages)}`).state.percent !== '100') pages++;
  assert.ok(pages >= 1, 'the article is longer than a screen');
  for (let i = 0; i < pages; i++) await barKey('Page down');
  then(`${Array(pages).fill('key PgDn').join(';')};wait 200`);
  await expect('article-end', 25);
  await scrollBy(10, 'up');
  await expect('article-back', 25);
  await barKey('Escape');
  then('key Esc');
  await expect('menu-again');

  // The first board of ANSi, played to its prompt and left by a press.
  await pressCell(...captionCell('ANSi'));
  const boards = replay(steps).state;
  await pressCell(Number(boards.x1) + 2, Number(boards.y1) + 2);
  then('wait 3000');
  await expect('board-prompt');
  await press(...(await cellPoint(page, 40, 20)));
  then('click 40 20');
  await expect('after-board');

  // The picture of Logos (its eighth item), ended by a press.
  await pressCell(...captionCell('Logos'));
  const logos = replay(steps).state;
  await pressCell(Number(logos.x1) + 2, Number(logos.y1) + 16);
  await endPicture(40, 20);
  await expect('after-picture');

  // Escape to the closing picture, a press to the closing screen, a key to the
  // farewell, and start again.
  await barKey('Escape');
  await endPicture(40, 20);
  await page.waitFor(`document.getElementById('screen-text').textContent.includes('Press a key to quit!')`);
  await barKey('Enter');
  await page.waitFor(`window.nocturnix.state === 'finished'`);
  const again = await page.eval(`(() => { const r = document.getElementById('restart').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await press(...again);
  await page.waitFor(`window.nocturnix.state === 'running'`);
  steps = 'wait 100';
  await expect('restarted');
  assert.equal(await digitsShown(), true);
  assert.deepEqual(page.errors, []);
}

test('a phone passes a whole session by taps and swipes alone', async () => {
  const page = await env.browser.newPage(...kPhone);
  try {
    await page.goto(url({}));
    assert.equal(await page.eval(`document.getElementById('keybar').hidden`), false, 'a coarse pointer has the keys');
    await wholeSession(page, 'phone', {
      press: (x, y) => page.tap(x, y),
      byDigit: true,
      // A finger moved up the screen by `lines` text rows scrolls the text down.
      scroll: async (lines, way) => {
        const [x, y] = await cellPoint(page, 40, 13, 25);
        const row = (await cellPoint(page, 40, 2, 25))[1] - (await cellPoint(page, 40, 1, 25))[1];
        await page.swipe(x, y, 0, (way === 'down' ? -1 : 1) * (lines + 0.5) * row);
        await new Promise((r) => setTimeout(r, 100));
      },
    });
  } finally {
    await page.close();
  }
});

test('a mouse alone passes the same session, with the on-screen keys asked for', async () => {
  const page = await env.browser.newPage(1000, 800);
  try {
    await page.goto(url({}));
    assert.equal(await page.eval(`document.getElementById('keybar').hidden`), true, 'a fine pointer has none');
    const toggle = await page.eval(`(() => { const r = document.getElementById('keys-toggle').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await page.click(...toggle);
    await wholeSession(page, 'mouse', {
      press: (x, y) => page.click(x, y),
      hovers: true,
      scroll: async (lines, way) => {
        const [x, y] = await cellPoint(page, 40, 13, 25);
        await page.wheel(x, y, (way === 'down' ? 100 : -100) * lines);
      },
    });
  } finally {
    await page.close();
  }
});

// Where the screen and the key bar stand: [left, top, width, height] in CSS pixels.
const kLayout = `(() => {
  const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
    return [r.left, r.top, r.width, r.height]; };
  const root = document.documentElement;
  const keys = [...document.querySelectorAll('#keybar button')].filter((b) => b.offsetParent)
    .map((b) => [b.offsetWidth, b.offsetHeight]);
  return { screen: box('screen'), bar: box('keybar'), keys, scrollWidth: root.scrollWidth,
    clientWidth: root.clientWidth, clientHeight: root.clientHeight, dpr: devicePixelRatio };
})()`;

test('the screen fills a phone, turned either way, and never falls off a window', async () => {
  const page = await env.browser.newPage(...kPhone);
  try {
    await page.goto(url({}));
    await page.waitFor('window.nocturnix.frames > 0');
    const portrait = async () => {
      const l = await page.eval(kLayout);
      assert.equal(l.screen[2], 390, 'the screen fills the width');
      assert.equal(l.scrollWidth, l.clientWidth, 'nothing scrolls sideways');
      assert.ok(l.bar[1] >= l.screen[1] + l.screen[3], 'the keys are below the screen');
      assert.ok(l.bar[1] + l.bar[3] <= 844, 'and on it');
      for (const [w, h] of l.keys) assert.ok(w >= 44 && h >= 44, `a key of ${w}x${h} CSS pixels`);
    };
    await portrait();
    await page.resize(844, 390, kPhone[2]);
    await page.waitFor(`(${kLayout}).screen[2] !== 390`);
    const l = await page.eval(kLayout);
    assert.ok(l.screen[3] <= 390 - 8 && l.screen[3] >= 340, `the screen fits the height: ${l.screen}`);
    assert.ok(l.bar[0] >= l.screen[0] + l.screen[2] && l.bar[0] + l.bar[2] <= 844, 'the keys beside it');
    await page.resize(...kPhone);
    await page.waitFor(`(${kLayout}).screen[2] === 390`);
    await portrait();
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
  // Desktop windows: whole device pixels a pixel where they fill the room; a window
  // too small scrolls instead of cutting the screen's edge off; browser zoom (more
  // device pixels a CSS pixel, fewer CSS pixels of window) enlarges the screen.
  const cases = [
    { window: [1000, 700, { scale: 2 }], screen: [960, 600] },
    { window: [500, 600], screen: [640, 400], left: 0, scrollWidth: 640 },
    { window: [1400, 900], zoom: [700, 450, { scale: 2 }], screen: [1280, 800] },
    { window: [1400, 900], zoom: [1120, 720, { scale: 1.25 }], screen: [1024, 640] },
    // The keys asked for go below where beside would halve the screen.
    { window: [1400, 1100], keys: '1', screen: [1280, 800], barBelow: true },
  ];
  for (const c of cases) {
    const desk = await env.browser.newPage(...c.window);
    try {
      await desk.goto(url(c.keys ? { keys: c.keys } : {}));
      await desk.waitFor('window.nocturnix.frames > 0');
      if (c.zoom) {
        await desk.resize(...c.zoom);
        await desk.waitFor(`devicePixelRatio === ${c.zoom[2].scale}`);
        // Resize events are handled before the next display frame.
        await desk.eval('new Promise((r) => requestAnimationFrame(() => r()))');
      }
      const l = await desk.eval(kLayout);
      assert.deepEqual(l.screen.slice(2), c.screen, `a window of ${c.window}`);
      if (c.left !== undefined) assert.equal(l.screen[0], c.left);
      if (c.scrollWidth !== undefined) assert.equal(l.scrollWidth, c.scrollWidth);
      if (c.barBelow) assert.ok(l.bar[1] >= l.screen[1] + l.screen[3], 'the keys are below the screen');
    } finally {
      await desk.close();
    }
  }
});

test('a board playing is drawn at most once a display frame', async () => {
  const page = await env.browser.newPage();
  try {
    // The display's frames, counted by the page's own clock.
    await page.beforeLoad('window.displayFrames = 0; (function tick() { displayFrames++; requestAnimationFrame(tick); })();');
    await page.goto(url({ steps: 'key 1;wait 500;key Left;key Left;key Enter' }));
    await page.waitFor('window.nocturnix.frames > 0');
    const before = await page.eval('[window.nocturnix.frames, window.displayFrames]');
    await new Promise((r) => setTimeout(r, 1000));
    const [frames, ticks] = await page.eval('[window.nocturnix.frames, window.displayFrames]');
    assert.ok(frames - before[0] >= 10, `the board is drawn as it plays (${frames - before[0]} draws)`);
    assert.ok(frames - before[0] <= ticks - before[1] + 1, `${frames - before[0]} draws in ${ticks - before[1]} display frames`);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
