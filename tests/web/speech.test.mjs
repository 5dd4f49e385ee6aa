// The page for a screen reader in headless Chromium: the polite live region says the
// highlighted item, the opened article, an art piece and a picture as real keys move
// through the reader, and the screen's words offer the article's text and what a
// picture shows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForTests } from './screens.mjs';

const harness = browserForTests();

const said = `document.getElementById('said').textContent`;
const words = `document.getElementById('screen-words').textContent`;

async function expectSaid(page, text) {
  await page.waitFor(`${said} === ${JSON.stringify(text)}`, 10000).catch(async () => {
    assert.equal(await page.eval(said), text);
  });
}

test('the live region says what changed, and the screen has its words', async () => {
  const page = await harness.browser.newPage();
  try {
    await page.goto(harness.server.url + 'index.html?blink=0');
    const region = await page.eval(`(() => { const e = document.getElementById('said');
      return [e.getAttribute('aria-live'), e.getAttribute('role')]; })()`);
    assert.deepEqual(region, ['polite', 'status']);
    await expectSaid(page, 'Menu design 1 of 8: Midnight Circuit - Vexkirra [UMBRA]');
    await page.key('ArrowDown', 'ArrowDown', 40);
    await expectSaid(page, 'Menu design 2 of 8: Deep Water - Ophidia [UMBRA]');

    // Design 1; the opening picture is named, with what it shows.
    await page.key('1', 'Digit1', 49, '1');
    await page.waitFor(`window.nocturnix.state === 'picture'`);
    assert.match(await page.eval(said), /^picture: .+, by .+/);
    assert.ok((await page.eval(words)).length > 40, 'the picture has its words');
    await page.key(' ', 'Space', 32, ' ');

    // A menu move: the section, the place in it, the title and the author.
    await expectSaid(page, 'Credits, item 1 of 4: Introduction, by Nightjar');
    for (let i = 0; i < 3; i++) await page.key('ArrowRight', 'ArrowRight', 39);
    await page.key('ArrowDown', 'ArrowDown', 40);
    await page.key('ArrowDown', 'ArrowDown', 40);
    await expectSaid(page, 'Poems2, item 3 of 11: Ninety Baud Heart, by Old Static');

    // The opened article: its title and author, and its whole text without the frame.
    await page.key('Enter', 'Enter', 13, '\r');
    await expectSaid(page, 'article: Ninety Baud Heart, by Old Static');
    const text = await page.eval(words);
    assert.ok(text.startsWith('Ninety Baud Heart, by Old Static\n\nMy heart runs at ninety baud,\n'), text.slice(0, 80));
    assert.doesNotMatch(text, /[\u2500-\u259f]/);
    // Screen readers read the text layer without its box drawing.
    assert.doesNotMatch(await page.eval(`document.getElementById('screen-text').textContent`), /[\u2500-\u259f]/);

    // Back at the menu, then an art piece, which is named as it plays and at its prompt.
    await page.key('Escape', 'Escape', 27);
    await expectSaid(page, 'Poems2, item 3 of 11: Ninety Baud Heart, by Old Static');
    for (let i = 0; i < 2; i++) await page.key('ArrowLeft', 'ArrowLeft', 37);
    await expectSaid(page, 'Logos, item 1 of 8: Midnight Circuit logo, by Vexkirra, art');
    await page.key('Enter', 'Enter', 13, '\r');
    await expectSaid(page, 'art: Midnight Circuit logo, by Vexkirra, press a key to go back');
    assert.match(await page.eval(words), /^Midnight Circuit logo, by Vexkirra: NOCTURNIX/);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
