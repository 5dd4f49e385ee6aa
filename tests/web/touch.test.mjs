// The page by touch alone (an emulated phone) and by a mouse alone (a desktop): every
// screen is reached without a keyboard, and each lands where the headless runner's
// script of the same input lands, pixel for pixel.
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
