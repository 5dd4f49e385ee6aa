// Loads the reader: fetches its program and its files at once with a progress line
// over the screen, then starts the program with them. Says plainly what is wrong when
// the page was opened from disk, a file is missing, or the network fails, instead of a
// black page with the error only in the console.
(() => {
  const kFiles = ['nocturnix.js', 'nocturnix.wasm', 'nocturnix.data'];
  const frame = document.getElementById('frame');
  const line = document.createElement('p');
  line.id = 'loading';
  line.setAttribute('role', 'status');
  line.style.cssText =
    'position:absolute;left:0;right:0;top:40%;margin:0;padding:0 16px;text-align:center;' +
    'line-height:1.5;font:14px monospace;color:#aaa;white-space:pre-line;';
  frame.append(line);
  const stats = (window.nocturnixLoading = { state: 'loading', error: null });

  function say(text) {
    line.textContent = text;
  }
  function fail(text) {
    stats.state = 'failed';
    stats.error = text;
    line.style.color = '#f55';
    say(text);
  }

  if (location.protocol === 'file:') {
    fail(
      'This page was opened from a file, and browsers do not let such a page load its ' +
        'WebAssembly program.\n' +
        'Serve this folder with any web server and open it over http, for instance:\n' +
        'make serve-web   (in the source tree; then http://127.0.0.1:8080/)\n' +
        'python3 -m http.server 8080   (in this folder)\n' +
        'The text edition (text/index.html) reads from a file as it is.'
    );
    return;
  }

  const kb = (bytes) => Math.round(bytes / 1024);
  const received = new Map(kFiles.map((f) => [f, 0]));
  const totals = new Map();
  function progress() {
    if (stats.state === 'failed') return; // the reason stays
    let got = 0, total = 0, known = true;
    for (const f of kFiles) {
      got += received.get(f);
      if (totals.has(f)) total += totals.get(f);
      else known = false;
    }
    say(known && total >= got ? `Loading the reader: ${kb(got)} of ${kb(total)} KB` : `Loading the reader: ${kb(got)} KB`);
  }

  // One file whole, counting its bytes as they come; throws a sentence for the person.
  async function load(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new Error(`${name} could not be loaded: the network failed. Check the connection and reload the page.`);
    }
    if (!response.ok) {
      throw new Error(
        `${name} is missing from this site (HTTP ${response.status}). ` +
          'Build the site again (make web) and put every file of build/web/ on the server.'
      );
    }
    // A compressed answer's length is not the length of what is read.
    const length = Number(response.headers.get('Content-Length'));
    if (length > 0 && !response.headers.get('Content-Encoding')) totals.set(name, length);
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received.set(name, received.get(name) + value.length);
      progress();
    }
    return new Blob(parts).arrayBuffer();
  }

  // Once the reader runs (so that it does not compete with the first load), the
  // service worker keeps the site's files: later visits open with no network.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').then(
      (registration) => (stats.offline = registration),
      (e) => console.warn('offline use is not available:', e.message)
    );
  }

  progress();
  // The program is compiled as soon as it is here, while the files still come.
  const [program, wasm, data] = kFiles.map(load);
  const compiled = wasm.then((bytes) =>
    WebAssembly.compile(bytes).catch((e) => {
      throw new Error(`nocturnix.wasm is damaged (${e.message}). Build the site again (make web) and put it on the server.`);
    })
  );
  Promise.all([program, compiled, data]).then(
    ([program, compiled, data]) => {
      say('Starting the reader');
      window.Module = {
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(
            (instance) => receive(instance, compiled),
            (e) => fail(`The reader could not start: ${e.message}. Reload the page to try again.`)
          );
          return {};
        },
        getPreloadedPackage: () => data,
        locateFile: (file) => new URL(file, location.href).href,
        onRuntimeInitialized() {
          stats.state = 'running';
          line.remove();
          keepForOffline();
        },
        onAbort(what) {
          fail(`The reader stopped: ${what}. Reload the page to start again.`);
        },
      };
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([program], { type: 'text/javascript' }));
      document.body.append(script);
    },
    (e) => fail(e.message)
  );
})();
