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
  const stage = document.getElementById('stage');
  const keyBar = document.getElementById('keybar');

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

  // A key by its runner name, from the keyboard or the key bar; false when the page
  // has no use for it now.
  function sendKey(name) {
    if (restart) {
      if (name !== 'Enter' && name !== 'Space') return false;
      restart();
    } else if (endPicture) {
      endPicture();
    } else {
      push({ kind: 1, name });
    }
    return true;
  }

  document.addEventListener('keydown', (e) => {
    if (e.key === 'Shift') textLayer.classList.add('selecting');
    const name = keyName(e);
    if (name && sendKey(name)) e.preventDefault();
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
    const finger = e.pointerType === 'touch' && e.type === 'pointerdown'; // always a new place
    const still = e.type !== 'pointermove' && !finger && lastPoint && lastPoint.x === p.x && lastPoint.y === p.y;
    lastPoint = p;
    push({ kind: still ? 4 : 2, x: p.x, y: p.y, buttons: e.buttons & 7 });
  }
  // Mouse and pen reach the driver as they come. A finger is read as gestures: a tap
  // is a click where it went down, a finger held still is a press held (a scroll
  // arrow that repeats), a finger moved first is a swipe, which turns the wheel.
  const kSwipeStartPx = 10; // CSS pixels a finger moves before it is a swipe
  const kHoldMs = 300;
  let touch = null; // the finger's gesture: {id, down, x, y, held, swiping, rest, timer}
  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary) return;
    e.preventDefault();
    if (endPicture) {
      endPicture();
      return;
    }
    if (e.pointerType !== 'touch') {
      canvas.setPointerCapture(e.pointerId);
      pointer(e);
      return;
    }
    touch = { id: e.pointerId, down: e, x: e.clientX, y: e.clientY, held: false, swiping: false, rest: 0 };
    touch.timer = setTimeout(() => {
      touch.held = true;
      pointer(touch.down);
    }, kHoldMs);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!touch || e.pointerId !== touch.id) {
      if (e.pointerType !== 'touch') pointer(e);
      return;
    }
    if (touch.held) {
      pointer(e);
      return;
    }
    const dy = e.clientY - touch.y;
    if (!touch.swiping && Math.hypot(e.clientX - touch.x, dy) < kSwipeStartPx) return;
    clearTimeout(touch.timer);
    touch.swiping = true;
    swipe(dy);
    touch.y = e.clientY;
  });
  function fingerUp(e) {
    if (!touch || e.pointerId !== touch.id) {
      if (e.pointerType !== 'touch') pointer(e);
      return;
    }
    clearTimeout(touch.timer);
    if (touch.held) {
      pointer(e);
    } else if (!touch.swiping && e.type === 'pointerup') {
      pointer(touch.down);
      pointer(e);
    }
    touch = null;
  }
  canvas.addEventListener('pointerup', fingerUp);
  canvas.addEventListener('pointercancel', fingerUp);

  // A swipe moves the text with the finger: a line a text row of travel, as a wheel
  // notch scrolls a line (up the screen is down the text).
  function swipe(dy) {
    if (restart || endPicture) return;
    const rowPx = canvas.getBoundingClientRect().height / rows;
    touch.rest -= dy;
    const notches = Math.trunc(touch.rest / rowPx);
    if (notches === 0) return;
    touch.rest -= notches * rowPx;
    push({ kind: 3, x: notches, y: 0, buttons: 0 });
  }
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

  // The on-screen keys, for a touch screen or a mouse alone: shown on a coarse pointer,
  // by ?keys=1 (?keys=0: never) or by the button under the screen. They send the same
  // keys as the keyboard; one held down repeats as a held key does.
  const kBarKeys = [
    ['PgUp', 'PgUp', 'Page up'], ['Up', '\u2191', 'Up'], ['PgDn', 'PgDn', 'Page down'],
    ['Esc', 'Esc', 'Escape'], ['Enter', 'Enter', 'Enter'],
    ['Left', '\u2190', 'Left'], ['Down', '\u2193', 'Down'], ['Right', '\u2192', 'Right'],
    ['Space', 'Space', 'Space', 'wide'],
  ];
  const kRepeatAfterMs = 400, kRepeatEveryMs = 80;
  const digits = document.createElement('div');
  function keyButton([name, label, spoken, wide]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1; // the keyboard keeps the keys; a button never takes focus
    button.textContent = label;
    button.setAttribute('aria-label', spoken);
    if (wide) button.className = wide;
    let repeat = null;
    const stop = () => {
      clearTimeout(repeat);
      repeat = null;
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      sendKey(name);
      const again = (ms) => (repeat = setTimeout(() => sendKey(name) && again(kRepeatEveryMs), ms));
      if (name !== 'Esc' && name !== 'Enter') again(kRepeatAfterMs);
    });
    for (const end of ['pointerup', 'pointerleave', 'pointercancel']) button.addEventListener(end, stop);
    // A screen reader's or a switch's press comes as a click with no pointer down.
    button.addEventListener('click', (e) => e.detail === 0 && sendKey(name));
    return button;
  }
  function buildKeyBar() {
    digits.className = 'digits';
    for (let d = 1; d <= 8; d++) digits.append(keyButton([String(d), String(d), 'Design ' + d]));
    keyBar.append(digits, ...kBarKeys.map(keyButton));
    digits.hidden = true;
    const wanted = params.get('keys');
    keyBar.hidden = wanted === '0' || (wanted !== '1' && !matchMedia('(pointer: coarse)').matches);
    const toggle = document.getElementById('keys-toggle');
    toggle.setAttribute('aria-expanded', String(!keyBar.hidden));
    toggle.addEventListener('click', () => {
      keyBar.hidden = !keyBar.hidden;
      toggle.setAttribute('aria-expanded', String(!keyBar.hidden));
      fit();
    });
  }

  // The canvas's size. The viewport is measured as laid out (clientWidth/clientHeight,
  // not innerWidth, which counts what overflows). A scale is a whole number of device
  // pixels a screen pixel wherever that fills at least 90% of the room, so each pixel
  // is drawn alike; on a dense screen (2 device pixels a CSS pixel or more) that leaves
  // more unused, the screen fills the room exactly (a phone's width), its pixels one
  // device pixel apart at most. Browser zoom since the page loaded scales the result,
  // as it does any page; what does not fit scrolls. ?scale=N: exactly N CSS pixels.
  const loadRatio = window.devicePixelRatio || 1;
  function deviceScale(room, dpr) {
    const whole = Math.floor(room * dpr);
    if (whole >= 1 && (dpr < 2 || whole >= 0.9 * room * dpr)) return whole;
    if (dpr >= 2 && room * dpr >= 1) return Math.floor(kWidth * room * dpr) / kWidth;
    return 1;
  }
  // The room for the screen (CSS pixels a pixel) with the key bar beside it (`side`)
  // or below it.
  function roomWith(side) {
    const root = document.documentElement;
    stage.classList.toggle('side', side);
    const gap = 8;
    const bar = !keyBar.hidden;
    const barWidth = bar && side ? keyBar.offsetWidth + gap : 0;
    const barHeight = bar && !side ? keyBar.offsetHeight + gap : 0;
    const below = bar ? 8 : 48; // the top margin, and the hint line where it fits
    return Math.min((root.clientWidth - barWidth) / kWidth, (root.clientHeight - below - barHeight) / kHeight);
  }
  function fit() {
    const fixed = parseInt(params.get('scale'), 10);
    const dpr = window.devicePixelRatio || 1;
    // The key bar goes beside the screen where that leaves it more room (a phone on
    // its side), else below.
    const roomBelow = roomWith(false);
    const roomSide = keyBar.hidden ? 0 : roomWith(true);
    const room = Math.max(roomBelow, roomSide);
    stage.classList.toggle('side', roomSide > roomBelow);
    if (fixed >= 1) {
      scale = fixed;
    } else {
      // The room at the zoom the page loaded with, in its device pixels, then zoomed
      // (a whole scale stays whole: 125% of 2 is 2, 150% is 3).
      const zoom = dpr / loadRatio;
      const unzoomed = deviceScale(room * zoom, loadRatio);
      const device = Number.isInteger(unzoomed) ? Math.floor(unzoomed * zoom) : unzoomed * zoom;
      scale = Math.max(1, Math.floor(device * kWidth) / kWidth) / dpr;
    }
    canvas.style.width = Math.round(kWidth * scale * dpr) / dpr + 'px';
    canvas.style.height = Math.round(kHeight * scale * dpr) / dpr + 'px';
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

  buildKeyBar();
  window.addEventListener('resize', fit);
  fit();

  // At most one canvas draw a display frame: a frame waits for the next one, and a
  // later frame before it replaces it (the host's pixels are read when drawn).
  let framePixels = 0, frameRequest = 0;
  function drawFrame() {
    frameRequest = 0;
    const data = new Uint8ClampedArray(HEAPU8.buffer, framePixels, kWidth * kHeight * 4);
    ctx.putImageData(new ImageData(data, kWidth, kHeight), 0, 0);
    stats.frames++;
    if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
  }

  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => yielded && yielded();

  return {
    present(pixels) {
      framePixels = pixels;
      if (!frameRequest) frameRequest = requestAnimationFrame(drawFrame);
    },
    // The design chooser shows (or no longer does): the key bar offers its digits.
    setChooser(shows) {
      digits.hidden = !shows;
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
      // The picture covers the frame before it, drawn or not.
      cancelAnimationFrame(frameRequest);
      frameRequest = 0;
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
    // A script in the query (?steps=) or, for scripts too long for a server's URL
    // limit, in the fragment (#steps=), which never leaves the browser.
    stepsText() {
      return params.get('steps') ?? new URLSearchParams(location.hash.slice(1)).get('steps');
    },
    steady() {
      return params.get('blink') === '0' || matchMedia('(prefers-reduced-motion: reduce)').matches;
    },
    report(text) {
      notes.textContent = text;
    },
  };
})();
