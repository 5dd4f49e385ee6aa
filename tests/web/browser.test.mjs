// The web page in headless Chromium: after a script (?steps=) the canvas equals the
// headless runner's PNG of the same script pixel for pixel; real key, mouse and wheel
// events drive it; it logs no errors and sleeps while it waits.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { browserForTests, expectCanvas, kHeight, kWidth, replay } from './screens.mjs';

const env = browserForTests();

function url(params) {
  return env.server.url + 'index.html?' + new URLSearchParams({ scale: '1', blink: '0', ...params });
}

// The cell the text cursor stands on, from the runner's state (COLUMN,ROW, 1-based).
function cursorCell(state, rows) {
  const [col, row] = state.cursor.split(',').map(Number);
  const h = kHeight / rows;
  return (x, y) => x >> 3 === col - 1 && Math.floor(y / h) === row - 1;
}

describe('scripted screens equal the headless PNGs', () => {
  const kMenu = 'key 1;wait 500';
  const cases = [
    { name: 'chooser', steps: 'wait 100', rows: 50 },
    { name: 'menu-design-1', steps: kMenu, rows: 50 },
    { name: 'menu-design-6-poems', steps: 'key 6;wait 500;key Right;key Right;key Down', rows: 50 },
    { name: 'article', steps: `${kMenu};key Right;key Right;key Down;key Down;key Enter;wait 300;key PgDn`, rows: 25 },
    { name: 'ansi-prompt', steps: `${kMenu};key Left;key Left;key Enter;wait 3000`, rows: 50 },
    { name: 'ansi-left-by-click', steps: `${kMenu};key Left;key Left;key Enter;wait 3000;click 40 20`, rows: 50 },
    { name: 'closing-screen', steps: `${kMenu};key Esc;wait 2000`, rows: 25, cursor: true },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const expected = replay(c.steps);
      assert.equal(Number(expected.state.mode === '64' ? 50 : 25), c.rows, 'the script reaches the screen meant');
      const page = await env.browser.newPage();
      try {
        await page.goto(url({ steps: c.steps }));
        const skip = c.cursor ? cursorCell(expected.state, c.rows) : null;
        const shown = await expectCanvas(page, expected.png, c.name, { rows: c.rows, skip });
        if (c.cursor) {
          // The prompt's cursor: the cell's last two scan lines lit in one colour.
          const [col, row] = expected.state.cursor.split(',').map(Number);
          const y0 = row * 16 - 2, x0 = (col - 1) * 8;
          const lit = shown.subarray((y0 * kWidth + x0) * 3, (y0 * kWidth + x0) * 3 + 3);
          for (let y = y0; y < y0 + 2; y++)
            for (let x = x0; x < x0 + 8; x++)
              assert.deepEqual(shown.subarray((y * kWidth + x) * 3, (y * kWidth + x) * 3 + 3), lit);
          assert.notDeepEqual([...lit], [0, 0, 0], 'the cursor is drawn');
        }
        // The same screen as text in the page, for screen readers and selection, its
        // box drawing, shades and blocks read as spaces.
        const text = await page.eval(`document.getElementById('screen-text').textContent`);
        const words = (line) => line.replace(/[\u2500-\u259f]/g, ' ').trimEnd() + '\n';
        assert.equal(text, expected.text.slice(0, c.rows).map(words).join(''));
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }

  test('final screen, farewell and starting again', async () => {
    const steps = `${kMenu};key Esc;wait 2000;key Enter`;
    const expected = replay(steps);
    assert.equal(expected.state.exited, '1');
    const page = await env.browser.newPage();
    try {
      await page.goto(url({ steps }));
      await page.waitFor(`window.nocturnix.state === 'finished'`);
      await expectCanvas(page, expected.png, 'final');
      const farewell = await page.eval(`document.getElementById('farewell').textContent`);
      assert.equal(farewell, expected.text[0].trimEnd());
      const box = await page.eval(`(() => { const r = document.getElementById('restart').getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
      await page.click(box[0], box[1]);
      await page.waitFor(`window.nocturnix.state === 'running'`);
      await expectCanvas(page, replay('wait 100').png, 'restarted', { rows: 50 });
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});

test('the canvas scales by whole numbers, or exactly by ?scale=', async () => {
  const page = await env.browser.newPage(1400, 900);
  try {
    const size = `(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return [r.width, r.height]; })()`;
    await page.goto(env.server.url + 'index.html');
    assert.deepEqual(await page.eval(size), [1280, 800]);
    await page.goto(env.server.url + 'index.html?scale=1');
    assert.deepEqual(await page.eval(size), [640, 400]);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('a missing picture takes the error path', async () => {
  const page = await env.browser.newPage();
  try {
    await page.goto(url({}));
    await page.waitFor('window.nocturnix.frames > 0');
    await page.eval(`window.nocturnix.fs.unlink('/issue/ZEB4.DAT')`);
    await page.key('1', 'Digit1', 49, '1');
    // The free-memory figures are this machine's: rows 2 and 3 are checked as text.
    const memoryRows = (x, y) => y >= 8 && y < 24;
    await expectCanvas(page, replay('child -1;key 1').png, 'missing-picture', { rows: 50, skip: memoryRows });
    const lines = (await page.eval(`document.getElementById('screen-text').textContent`)).split('\n');
    assert.match(lines[1], /^Free Memory: \d+ bytes free/);
    assert.match(lines[2], /^Free Near Memory: \d+ bytes free/);
    // A key goes on to the menu, as after the picture.
    await page.key(' ', 'Space', 32, ' ');
    await expectCanvas(page, replay('child -1;key 1;key Space').png, 'after-error', { rows: 50 });
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('a click that opens a picture leaves the button up once the picture ends', async () => {
  const page = await env.browser.newPage();
  try {
    const open = 'key 1;wait 500;key Right';
    await page.goto(url({ steps: open }));
    const menu = replay(open);
    // Logos' eighth item is the picture: item k of the box stands on row y1 + 2k.
    const col = Number(menu.state.x1) + 2, row = Number(menu.state.y1) + 16;
    await expectCanvas(page, menu.png, 'logos', { rows: 50 });
    const origin = await page.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left, r.top]; })()`);
    await page.click(origin[0] + (col - 1) * 8 + 4, origin[1] + (row - 1) * 8 + 4);
    await page.waitFor(`window.nocturnix.state === 'picture'`);
    await page.key(' ', 'Space', 32, ' ');
    const after = replay(`${open};move ${col} ${row};click ${col} ${row}`);
    assert.equal(after.state.pic, '3');
    await expectCanvas(page, after.png, 'after-picture', { rows: 50 });
    assert.equal(await page.eval('window.nocturnix.state'), 'running');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('real keys, clicks, the wheel and a touch tap drive the reader; idle costs no CPU', async () => {
  const page = await env.browser.newPage();
  try {
    await page.goto(url({}));
    await page.waitFor('window.nocturnix.frames > 0');
    const origin = await page.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left, r.top]; })()`);
    // Design 1, then the opening picture until a key ends it.
    await page.key('1', 'Digit1', 49, '1');
    await page.waitFor(`window.nocturnix.state === 'picture'`);
    await page.key(' ', 'Space', 32, ' ');
    const menu = replay('key 1;wait 500');
    await expectCanvas(page, menu.png, 'menu', { rows: 50 });

    // Idle at the menu: the page sleeps.
    const before = await page.taskSeconds();
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 2000));
    const busy = (await page.taskSeconds()) - before;
    const share = busy / ((Date.now() - t0) / 1000);
    assert.ok(share < 0.05, `idle page used ${(share * 100).toFixed(1)}% of a core`);

    // A click on the caption "Poems1" opens its section.
    const row = menu.text.findIndex((line) => line.includes('Poems1'));
    const col = menu.text[row].indexOf('Poems1') + 1;
    const x = origin[0] + (col - 1) * 8 + 4, y = origin[1] + row * 8 + 4;
    await page.click(x, y);
    const opened = `key 1;wait 500;click ${col} ${row + 1}`;
    await expectCanvas(page, replay(opened).png, 'clicked', { rows: 50 });

    // Enter opens its first item; one notch of the wheel scrolls one line, as in the
    // terminal.
    await page.key('Enter', 'Enter', 13, '\r');
    const article = `${opened};key Enter;wait 300`;
    await expectCanvas(page, replay(article).png, 'article');
    await page.wheel(x, y, 100);
    await expectCanvas(page, replay(`${article};wheel down`).png, 'wheel');

    // Escape goes back to the menu.
    await page.key('Escape', 'Escape', 27);
    const back = `${article};wheel down;key Esc`;
    await expectCanvas(page, replay(back).png, 'back', { rows: 50 });

    // A touch tap on "Poems2" opens that section as a click does.
    const col2 = menu.text[row].indexOf('Poems2') + 1;
    await page.tap(origin[0] + (col2 - 1) * 8 + 4, y);
    await expectCanvas(page, replay(`${back};wait 500;move ${col2} ${row + 1};click ${col2} ${row + 1}`).png, 'tap', { rows: 50 });
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
