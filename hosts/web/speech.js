// The screen in words for screen readers (included at the start of the reader's
// script, after page.js): a polite live region that says what changed, and the text
// alternative of what is shown (an article's whole text, what a picture shows), both
// hidden from the eye and told by the program from the reader's own state.
Module.speech = (() => {
  const hidden =
    'position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
    'overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);';
  const frame = document.getElementById('frame');

  const said = document.createElement('div');
  said.id = 'said';
  said.setAttribute('role', 'status');
  said.setAttribute('aria-live', 'polite');
  said.setAttribute('aria-atomic', 'true');
  said.style.cssText = hidden + 'white-space:nowrap;';

  const detail = document.createElement('section');
  detail.id = 'screen-words';
  detail.setAttribute('aria-label', 'The screen in words');
  detail.style.cssText = hidden + 'white-space:pre-line;';

  frame.after(said, detail);

  return {
    // `text` replaces what was said (empty: nothing new); `words` what is shown.
    tell(text, words) {
      if (text && said.textContent !== text) said.textContent = text;
      if (detail.textContent !== words) detail.textContent = words;
    },
  };
})();
