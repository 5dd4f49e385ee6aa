// The web edition (build/web/text/) in headless Chromium: every article page holds its
// source's text, every picture has words, every link leads somewhere, a screen reader
// finds an article's title as a heading and its text, the search finds what the texts
// hold, and the pages read the same without scripts.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Browser, serveFolder } from './browser.mjs';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kWeb = path.join(kRoot, 'build/web');
const kArticles = path.join(kRoot, 'content/articles');

// The article sources: page name, title, author and text (as written, after the
// header's blank line).
const articles = readdirSync(kArticles).filter((f) => f.endsWith('.txt')).sort().map((file) => {
  const [title, author, , ...lines] = readFileSync(path.join(kArticles, file), 'utf8').split('\n');
  return {
    page: `text/${file.replace(/\.txt$/, '.html')}`,
    title: title.replace(/^Title: /, ''),
    author: author.replace(/^Author: /, ''),
    text: lines.join('\n'),
  };
});

let browser, server, page;
before(async () => {
  server = await serveFolder(kWeb);
  browser = await Browser.launch();
  page = await browser.newPage(1000, 800);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Every page of the edition reached by following links from the title page.
async function crawl() {
  const pages = new Map();
  const queue = ['text/index.html'];
  while (queue.length) {
    const name = queue.shift();
    if (pages.has(name)) continue;
    await page.goto(server.url + name);
    const found = await page.eval(`(() => ({
      title: document.title,
      lang: document.documentElement.lang,
      links: [...document.querySelectorAll('a[href]')].map((a) => a.href),
      sources: [...document.querySelectorAll('img, script[src], link[href]')].map((e) => e.src || e.href),
      images: [...document.querySelectorAll('img')].map((i) => ({ src: i.src, alt: i.getAttribute('alt'),
        loaded: i.loading === 'lazy' || (i.complete && i.naturalWidth > 0) })),
    }))()`);
    pages.set(name, found);
    for (const link of found.links) {
      const url = new URL(link);
      if (url.origin !== new URL(server.url).origin) continue;
      const target = url.pathname.slice(1);
      if (target.startsWith('text/') && target.endsWith('.html')) queue.push(target);
    }
  }
  return pages;
}

describe('the web edition', () => {
  let pages;
  before(async () => { pages = await crawl(); });

  test('every article page holds the text of its source', async () => {
    for (const article of articles) {
      assert.ok(pages.has(article.page), `${article.page} is not linked`);
      await page.goto(server.url + article.page);
      const shown = await page.eval(`(() => ({
        h1: document.querySelector('h1').textContent,
        byline: document.querySelector('.byline').textContent,
        text: [...document.querySelectorAll('.text p')].map((p) => p.textContent).join('\\n\\n') + '\\n',
      }))()`);
      assert.equal(shown.h1, article.title);
      assert.equal(shown.byline, `by ${article.author}`);
      assert.equal(shown.text, article.text, `${article.page}: not the source's text`);
    }
  });

  test('every picture has words, and every link and picture leads somewhere', async () => {
    let images = 0;
    for (const [name, found] of pages) {
      assert.equal(found.lang, 'en', name);
      assert.ok(found.title.length > 0, name);
      for (const image of found.images) {
        ++images;
        assert.ok(image.alt && image.alt.trim().length > 0, `${name}: ${image.src} has no alt text`);
        // A lazy picture below the fold loads later; the fetch below still finds it.
        assert.ok(image.loaded, `${name}: ${image.src} did not load`);
      }
      for (const url of [...found.links, ...found.sources]) {
        const response = await fetch(url);
        assert.equal(response.status, 200, `${name} links to ${url}`);
      }
    }
    // 16 pieces twice, the picture item, 8 designs, 14 screens and pictures.
    assert.ok(images >= 16 * 2 + 1 + 8 + 14, `${images} images`);
  });

  test("a screen reader finds an article's title as a heading, then its text", async () => {
    const article = articles.find((a) => a.page.endsWith('13-static-lullaby.html'));
    await page.goto(server.url + article.page);
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const named = nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? '' }));
    const heading = named.findIndex((n) => n.role === 'heading' && n.name === article.title);
    assert.ok(heading >= 0, 'no heading with the title');
    const text = named.slice(heading).filter((n) => n.role === 'StaticText').map((n) => n.name).join('\n');
    for (const line of article.text.split('\n').filter((l) => l.trim()))
      assert.ok(text.includes(line), `the tree lacks "${line}"`);
    assert.ok(text.indexOf(article.text.split('\n')[0]) < text.lastIndexOf(article.text.trim().split('\n').pop()));
  });

  test('the search lists the texts that hold a word, and none for a word in none', async () => {
    // A word of one article only, and one of several.
    const holders = (w) => articles.filter((a) => `${a.title}\n${a.author}\n${a.text}`.toLowerCase().includes(w));
    const words = articles.flatMap((a) => a.text.toLowerCase().match(/[a-z]{7,}/g) || []);
    const single = words.find((w) => holders(w).length === 1);
    await page.goto(server.url + 'text/index.html');
    const search = async (query) => page.eval(`(() => {
      const input = document.getElementById('search-words');
      input.value = ${JSON.stringify(query)};
      input.dispatchEvent(new Event('input'));
      return { count: document.getElementById('search-count').textContent,
        hits: [...document.querySelectorAll('#search-results a')].map((a) => a.getAttribute('href')),
        hidden: document.getElementById('search').hidden };
    })()`);
    let found = await search(single);
    assert.equal(found.hidden, false);
    assert.deepEqual(found.hits, [path.basename(holders(single)[0].page)]);
    found = await search('the night');
    assert.ok(found.hits.length > 1, found.count);
    found = await search('qzxwvj');
    assert.deepEqual(found.hits, []);
    assert.equal(found.count, 'No text holds it.');
  });

  test('without scripts the pages read the same, less the search', async () => {
    const quiet = await browser.newPage(390, 800);
    await quiet.send('Emulation.setScriptExecutionDisabled', { value: true });
    await quiet.goto(server.url + 'text/index.html');
    const index = await quiet.eval(`({ search: getComputedStyle(document.getElementById('search')).display,
      links: document.querySelectorAll('nav a').length })`);
    assert.equal(index.search, 'none');
    assert.ok(index.links >= 76, `${index.links} links`);
    // On a phone the text wraps within the screen: nothing to scroll sideways.
    await quiet.goto(server.url + articles.at(-1).page);
    const width = await quiet.eval('document.documentElement.scrollWidth');
    assert.ok(width <= 390, `${width} px wide`);
    await quiet.close();
  });
});
