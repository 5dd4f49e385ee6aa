// The title page's search over the texts, from the index written with the edition
// (search-index.js): every word a query starts lists the texts that hold all of them.
// Without scripts the page is the same, less the search form.
(function () {
  'use strict';
  var index = window.nocturnixSearch;
  var form = document.getElementById('search');
  if (!index || !form) return;
  var input = document.getElementById('search-words');
  var count = document.getElementById('search-count');
  var results = document.getElementById('search-results');
  var words = Object.keys(index.words);

  // The same words as the index: lower-case letters and digits.
  function terms(text) {
    return text.toLowerCase().match(/[a-z0-9]+/g) || [];
  }
  // Pages with a word that starts with `term`.
  function pagesWith(term) {
    var found = new Set();
    words.forEach(function (word) {
      if (word.lastIndexOf(term, 0) === 0) index.words[word].forEach(function (p) { found.add(p); });
    });
    return found;
  }
  function search() {
    var wanted = terms(input.value);
    results.textContent = '';
    if (!wanted.length) {
      count.textContent = '';
      return;
    }
    var hits = pagesWith(wanted[0]);
    wanted.slice(1).forEach(function (term) {
      var found = pagesWith(term);
      hits = new Set(Array.from(hits).filter(function (p) { return found.has(p); }));
    });
    Array.from(hits).sort(function (a, b) { return a - b; }).forEach(function (p) {
      var page = index.pages[p];
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = page[0];
      link.textContent = page[1];
      item.appendChild(link);
      item.appendChild(document.createTextNode((page[2] ? ', by ' + page[2] : '') + ' (' + page[3] + ')'));
      results.appendChild(item);
    });
    count.textContent = hits.size === 0 ? 'No text holds it.'
      : hits.size === 1 ? 'One text holds it.' : hits.size + ' texts hold it.';
  }
  input.addEventListener('input', search);
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    search();
  });
  form.hidden = false;
})();
