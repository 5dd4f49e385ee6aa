// The page around the reader (included at the start of the reader's script): the
// canvas and its scale, the input queue the host drains, the picture view, the text
// layer for screen readers and selection, and the offer to start again.
Module.page = (() => {
  const kWidth = 640, kHeight = 400;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const textLayer = document.getElementById('screen-text');
  const notes = document.getElementById('notes');
  const finalBox = document.getElementById('final');
  const farewellLine = document.getElementById('farewell');
  const restartButton = document.getElementById('restart');

  // What tests and measurements read; `fs` is the page's file system (the issue in /issue).
  const stats = (window.nocturnix = { frames: 0, firstFrameMs: null, state: 'running' });
  Object.defineProperty(stats, 'fs', { get: () => FS });

  // {kind: 1, name} keys, {kind: 2, x, y, buttons} pointer, {kind: 3, x: notches} the
  // wheel, {kind: 4, buttons} the buttons where the pointer is
  const queue = [];
  let wakeUp = null; // ends the host's current wait
  let endPicture = null; // while a picture is shown
  let restart = null; // while the final screen offers to start again
  let rows = 25;
  let scale = 1;

  function wake() {
    if (wakeUp) wakeUp();
  }

  function push(event) {
    const last = queue[queue.length - 1];
    // Pointer moves with the same buttons add nothing the next one does not say.
    if (event.kind === 2 && last && last.kind === 2 && last.buttons === event.buttons) {
      queue[queue.length - 1] = event;
    } else {
      queue.push(event);
    }
    if (queue.length > 64) queue.shift();
    wake();
  }

  // Browser keys as the headless runner's key names; the host turns them into BIOS codes.
  // Tab and the function keys stay the browser's (moving focus, reload, full screen):
  // the reader does not use them.
  const kNamedKeys = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End', Escape: 'Esc',
    Enter: 'Enter', Backspace: 'Backspace', Insert: 'Ins', Delete: 'Del',
  };
  function keyName(e) {
    if (e.altKey || e.metaKey) return null;
    if (e.ctrlKey) return e.key.toLowerCase() === 'l' ? 'Ctrl+L' : null;
    if (kNamedKeys[e.key]) return kNamedKeys[e.key];
    if (e.key === ' ') return 'Space';
    if (e.key.length === 1) return e.key;
    return null;
  }

  document.addEventListener('keydown', (e) => {
    if (e.key === 'Shift') textLayer.classList.add('selecting');
    if (restart) {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        restart();
      }
      return;
    }
    const name = keyName(e);
    if (!name) return;
    e.preventDefault();
    if (endPicture) endPicture();
    else push({ kind: 1, name });
  });
  document.addEventListener('keyup', (e) => {
    if (e.key === 'Shift') textLayer.classList.remove('selecting');
  });

  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((e.clientX - r.left) * kWidth) / r.width),
      y: Math.floor(((e.clientY - r.top) * kHeight) / r.height),
    };
  }
  // A press or release where the last report left the device is a button change
  // alone (kind 4): the reader may have moved the pointer since (an article puts it
  // in its corner), and a finger lifted where it went down has not moved it back.
  let lastPoint = null;
  function pointer(e) {
    if (restart) return;
    const p = canvasPoint(e);
    const still = e.type !== 'pointermove' && lastPoint && lastPoint.x === p.x && lastPoint.y === p.y;
    lastPoint = p;
    push({ kind: still ? 4 : 2, x: p.x, y: p.y, buttons: e.buttons & 7 });
  }
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    if (endPicture) endPicture();
    else pointer(e);
  });
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('pointercancel', pointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The wheel goes to the mouse driver in notches (down positive), as the terminal's
  // wheel reports do; the reader decides where it scrolls (only the article viewer).
  // A notch is 100 pixels of delta, three lines of 33.
  const kWheelNotch = 100;
  let wheelRest = 0;
  canvas.addEventListener(
    'wheel',
    (e) => {
      e.preventDefault();
      if (restart || endPicture) return;
      wheelRest += e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 400 : e.deltaY;
      const notches = Math.trunc(wheelRest / kWheelNotch);
      if (notches === 0) return;
      wheelRest -= notches * kWheelNotch;
      push({ kind: 3, x: notches, y: 0, buttons: 0 });
    },
    { passive: false }
  );

  // Whole-number scale of device pixels, or exactly ?scale=N CSS pixels per pixel.
  function fit() {
    const fixed = parseInt(params.get('scale'), 10);
    const dpr = window.devicePixelRatio || 1;
    if (fixed >= 1) {
      scale = fixed;
    } else {
      const room = Math.min((innerWidth * dpr) / kWidth, ((innerHeight - 48) * dpr) / kHeight);
      scale = Math.max(1, Math.floor(room)) / dpr;
    }
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
    layoutText();
  }

  // The text layer lies over the canvas, row on row, invisible until selected.
  const measure = document.createElement('canvas').getContext('2d');
  function layoutText() {
    const rowHeight = (kHeight / rows) * scale;
    const fontSize = rowHeight * 0.8;
    const font = fontSize + 'px monospace';
    measure.font = font;
    const width = measure.measureText('M'.repeat(80)).width || 1;
    textLayer.style.font = font;
    textLayer.style.lineHeight = rowHeight + 'px';
    textLayer.style.transform = 'scaleX(' + (kWidth * scale) / width + ')';
  }

  window.addEventListener('resize', fit);
  fit();

  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => yielded && yielded();

  return {
    present(pixels) {
      const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, kWidth * kHeight * 4);
      ctx.putImageData(new ImageData(data, kWidth, kHeight), 0, 0);
      stats.frames++;
      if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
    },
    setText(text) {
      const lines = text.split('\n').length - 1;
      if (lines !== rows) {
        rows = lines;
        layoutText();
      }
      textLayer.textContent = text;
    },
    nextInput(out, name, size) {
      const e = queue.shift();
      if (!e) return 0;
      if (e.kind === 1) {
        stringToUTF8(e.name, name, size);
      } else {
        HEAP32[out >> 2] = e.x;
        HEAP32[(out >> 2) + 1] = e.y;
        HEAP32[(out >> 2) + 2] = e.buttons;
      }
      return e.kind;
    },
    // Gives the browser the thread: 0 to let it run what is due and come straight
    // back, -1 until input arrives, else that many milliseconds or input first.
    wait(ms) {
      if (ms <= 0 && ms !== -1) {
        return new Promise((resolve) => {
          yielded = () => {
            yielded = null;
            resolve();
          };
          channel.port2.postMessage(null);
        });
      }
      return new Promise((resolve) => {
        let timer = null;
        wakeUp = () => {
          wakeUp = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (queue.length) wakeUp();
        else if (ms >= 0) timer = setTimeout(wakeUp, ms);
      });
    },
    async showPicture(path, endsAfterMs, hold) {
      let bitmap;
      try {
        bitmap = await createImageBitmap(new Blob([FS.readFile(path)], { type: 'image/gif' }));
      } catch (e) {
        return -1;
      }
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(bitmap, 0, 0, kWidth, kHeight);
      bitmap.close();
      textLayer.textContent = '';
      if (!hold) return 0;
      queue.length = 0;
      stats.state = 'picture';
      await new Promise((resolve) => {
        const timer = endsAfterMs >= 0 ? setTimeout(() => endPicture(), endsAfterMs) : null;
        endPicture = () => {
          endPicture = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
      });
      stats.state = 'running';
      return 0;
    },
    async offerRestart(farewell) {
      farewellLine.textContent = farewell;
      finalBox.hidden = false;
      stats.state = 'finished';
      await new Promise((resolve) => {
        restart = () => {
          restart = null;
          resolve();
        };
        restartButton.onclick = () => restart && restart();
      });
      finalBox.hidden = true;
      queue.length = 0;
      stats.state = 'running';
    },
    stepsText() {
      return params.get('steps');
    },
    steady() {
      return params.get('blink') === '0' || matchMedia('(prefers-reduced-motion: reduce)').matches;
    },
    report(text) {
      notes.textContent = text;
    },
  };
})();
