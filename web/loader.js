// Fetches what the program needs, all at once from the start, and shows how
// much of it has arrived; then keeps the site for the next visit.
//
// The page names each file's size (written in at build time), so the bar
// knows the whole from the first byte: a host that compresses on the fly
// sends no length the page could use, and what arrives is counted as the
// page reads it, unpacked.
'use strict';
window.solve3Loader = (function () {
  // «2,1 из 5,4 МБ»: megabytes of a million bytes, one decimal, a comma.
  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1).replace('.', ',');
  }

  function Progress(bar, text, total) {
    let arrived = 0;
    bar.max = total;
    function show() {
      bar.value = Math.min(arrived, total);
      text.textContent = megabytes(Math.min(arrived, total)) + ' из ' + megabytes(total) + ' МБ';
    }
    show();
    return {
      add(bytes) {
        arrived += bytes;
        show();
      },
    };
  }

  // The response to url, its body counted into progress as it is read (see
  // solve3Fetch, in the page's head). The wasm's was asked for there.
  function fetchCounted(url, progress, type) {
    const fetched = url === window.solve3Wasm.url ? window.solve3Wasm : window.solve3Fetch(url, type);
    fetched.count(progress.add);
    return fetched.response;
  }

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(url));
      document.body.appendChild(script);
    });
  }

  // Starts every download: the program's script, its wasm and the fonts.
  // sizes maps each file to its size in bytes. What comes back: the fonts'
  // bytes and the script, once both are in (promises), and the module
  // option that compiles the wasm while it still arrives.
  function start(program, fonts, sizes, bar, text) {
    const wasm = program.replace(/\.js$/, '.wasm');
    const files = [program, wasm].concat(fonts.map((name) => 'fonts/' + name));
    const progress = Progress(bar, text, files.reduce((sum, file) => sum + (sizes[file] || 0), 0));
    const wasmResponse = fetchCounted(wasm, progress, 'application/wasm');
    return {
      fonts: Promise.all(fonts.map((name) =>
        fetchCounted('fonts/' + name, progress).then((response) => response.arrayBuffer()))),
      script: loadScript(program).then(() => progress.add(sizes[program] || 0)),
      instantiateWasm(imports, receiveInstance, failed) {
        wasmResponse
          .then((response) => WebAssembly.instantiateStreaming(response, imports))
          .then((result) => receiveInstance(result.instance, result.module))
          .catch((error) => failed(error.message || String(error)));
        return {};
      },
    };
  }

  // The service worker keeps the site's files for the next visit, which then
  // starts without the network. Asked for once the program is up, so that
  // its own downloads do not compete with the first visit's.
  function keepSite() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  return {start: start, keepSite: keepSite};
})();
