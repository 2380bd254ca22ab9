// Starts the program in the page: checks what the browser must have, loads the
// fonts and the program (through loader.js), and stands in for the desktop's
// taskbar and for the end of the process.
'use strict';
(function () {
  // The program and the font files it needs, as the page names them.
  const script = document.currentScript;
  const program = script.dataset.program;
  const fonts = script.dataset.fonts.split(' ').filter((name) => name);

  const element = (id) => document.getElementById(id);
  const form = element('form');

  function say(text) {
    if (window.solve3Early) window.solve3Early.cancel();
    element('loading').hidden = true;
    form.hidden = true;
    const message = element('message');
    message.textContent = text;
    message.hidden = false;
  }

  function hasWebGL() {
    const canvas = document.createElement('canvas');
    try {
      return !!(canvas.getContext('webgl2') || canvas.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Этот браузер не поддерживает WebAssembly, а без него программа не работает.');
    return;
  }
  if (!hasWebGL()) {
    say('В этом браузере нет WebGL (или он выключен), а без него программа не может рисовать.');
    return;
  }

  element('loading').hidden = false;

  // The form in page elements, for screen readers and typing; from the start.
  let mirror = null;

  function minimize(details) {
    if (form.classList.contains('minimized')) return;
    element('taskbar-icon').src = details.icon;
    element('taskbar-title').textContent = details.title;
    form.classList.add('minimized');
    element('taskbar').hidden = false;
    // The focus went with the form; a screen reader says where it is now.
    element('taskbar').focus();
  }

  function restore() {
    form.classList.remove('minimized');
    element('taskbar').hidden = true;
    if (mirror) mirror.focusForm();
  }
  element('taskbar').addEventListener('click', restore);

  function ended() {
    element('taskbar').hidden = true;
    form.remove();
    element('ended').hidden = false;
    document.documentElement.classList.add('ended');
    if (window.solve3FitToScreen) window.solve3FitToScreen();
    element('restart').focus();
  }
  element('restart').addEventListener('click', () => location.reload());

  function failed(what) {
    say('Программа не загрузилась (' + what + '). Обновите страницу, чтобы попробовать снова.');
  }

  const loading = window.solve3Loader.start(program, fonts, JSON.parse(script.dataset.sizes || '{}'),
                                            element('progress'), element('loaded'));
  Promise.all([loading.fonts, loading.script])
    .then(([fontBytes]) => createQtAppInstance({
      qtContainerElements: [form],
      // The program's title comes from the name of its file.
      thisProgram: decodeURIComponent(new URL(program, location.href).pathname),
      instantiateWasm: (imports, receiveInstance) => loading.instantiateWasm(imports, receiveInstance, failed),
      preRun: [(module) => {
        module.FS.mkdir('/fonts');
        fonts.forEach((name, i) => module.FS.writeFile('/fonts/' + name, new Uint8Array(fontBytes[i])));
      }],
      postRun: [(module) => {
        element('loading').hidden = true;
        // A program without the form's mirror (the benchmark's floor) runs without it.
        const startMirror = () => {
          if (module.solve3Layout) mirror = window.solve3Mirror(form, module);
          return mirror;
        };
        // What was typed into the form's picture goes on to the program first.
        if (window.solve3Early) window.solve3Early.handOver(module, startMirror);
        else startMirror();
        // For the tests: what the program shows, through its own read-out.
        window.solve3 = module;
        // For the benchmark: Qt asked for its first frame while it started,
        // so this runs right after that frame is drawn.
        requestAnimationFrame(() => { window.solve3FirstFrame = performance.now(); });
        window.solve3Loader.keepSite();
      }],
      solve3Page: {
        setTitle: (title) => { document.title = title; },
        minimize: minimize,
        formChanged: (state) => { if (mirror) mirror.changed(state); },
      },
      onExit: ended,
      onAbort: (what) => failed(String(what)),
    }))
    .catch((error) => failed(error.message || String(error)));
})();
