// The form before the program has arrived. A first visit waits seconds for
// the wasm; meanwhile the page shows the picture of the form the build took
// from the program's own first frame (early/form-*.webp, pixel for pixel the
// canvas at the ratios it is offered for) and boxes of its own over it, laid
// out from the tree the program's mirror is built from (index.html carries
// it, see early-form.py). A user can tap a box and type, and a screen reader
// reads the form, while the rest loads. Once the program runs, what was
// typed goes into its boxes, with the focus and the selection, and the
// page's mirror of the form takes over.
//
// The buttons cannot act before the program does, and a press kept until
// then would act seconds after it was made: until then they are unavailable
// (aria-disabled), described as waiting for the program, and stay in the Tab
// order, so that a screen reader finds them and says why; a press on one
// says so, under it and to a screen reader.
//
// Loaded from the head, so that a visit the service worker serves, which
// starts the program at once, never shows the early form: it would only
// flash.
'use strict';
window.solve3Early = (function () {
  const root = document.documentElement;
  if (navigator.serviceWorker && navigator.serviceWorker.controller) {
    root.classList.add('kept');
    document.addEventListener('DOMContentLoaded', () => {
      const layer = document.getElementById('early');
      if (layer) layer.remove();
    });
    return null;
  }
  if (typeof WebAssembly !== 'object') return null;
  root.classList.add('early');

  const WAITING = 'Кнопка заработает, когда программа загрузится.';
  const PRESSED = 'Программа ещё загружается…';
  let layer = null;          // #early, while it stands in for the form
  let note = null;           // what a press on a button is told, a live region
  let start = null;          // the form's state in the picture
  const boxes = {};          // the text boxes, by control name
  const elements = {};       // every control, by name
  let touched = false;       // the user has been into the early form
  let composing = false;

  // The same elements the mirror makes of the same tree (controls.js): the
  // page reads alike before and after the program starts. The buttons are
  // described as waiting.
  function made(element, node) {
    if (node.role === 'textbox') {
      element.value = start.texts[node.id] || '';
      boxes[node.id] = element;
    } else if (node.role === 'button') {
      element.setAttribute('aria-disabled', 'true');
      element.addEventListener('click', () => pressed(element));
    }
  }

  // Under the button pressed; emptied first, so that a screen reader hears
  // the same words again for another press.
  function pressed(button) {
    note.textContent = '';
    note.style.left = button.offsetLeft + 'px';
    note.style.top = button.offsetTop + button.offsetHeight + 2 + 'px';
    setTimeout(() => { note.textContent = PRESSED; }, 50);
  }
  const describe = (node) => node.description || (node.role === 'button' ? WAITING : '');

  // The picture shows the form as it starts, a11 focused with its text
  // selected. The page draws a box itself once it no longer looks so: the
  // box with the page's focus, a box typed into, and a11 once the focus has
  // left it.
  function redraw() {
    for (const [name, input] of Object.entries(boxes)) {
      const drawn = touched && (input === document.activeElement || input.value !== start.texts[name] ||
                                name === start.focus);
      input.classList.toggle('drawn', drawn);
    }
  }

  function touch() {
    touched = true;
    redraw();
  }

  // Tab goes by the form's order, as the program's does, and selects the
  // box's text.
  function tab(from, backward) {
    const order = start.tabOrder;
    const at = order.indexOf(from && from.dataset.control);
    const next = at < 0 ? order[0] : order[(at + (backward ? order.length - 1 : 1)) % order.length];
    const element = elements[next];
    if (boxes[next]) element.setSelectionRange(0, element.value.length);
    element.focus();
  }

  function listen(controls) {
    controls.addEventListener('focusin', touch);
    controls.addEventListener('focusout', () => setTimeout(redraw));
    controls.addEventListener('input', redraw);
    controls.addEventListener('compositionstart', () => { composing = true; });
    controls.addEventListener('compositionend', () => { composing = false; });
    controls.addEventListener('keydown', (event) => {
      if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        tab(event.target, event.shiftKey);
      } else if (event.key === 'Enter' && event.target.tagName === 'BUTTON') {
        event.preventDefault();
      }
    });
  }

  // Qt focuses its canvas as the program starts, right after it adds it to
  // the form's element, which would take the focus from the early box being
  // typed into and end a composition in it; while the early form has the
  // focus, that canvas's focus waits for the hand-over. The canvas is taken
  // as Qt adds it, and only its own focus changes.
  let form = null;
  let canvas = null;
  function keepFocus() {
    form = document.getElementById('form');
    if (!form) return;
    form.appendChild = function (child) {
      if (child instanceof HTMLCanvasElement && !canvas) {
        canvas = child;
        canvas.focus = function () {
          if (layer && !layer.classList.contains('handed-over') && layer.contains(document.activeElement)) return;
          HTMLElement.prototype.focus.apply(this, arguments);
        };
        delete form.appendChild;
      }
      return Node.prototype.appendChild.call(this, child);
    };
  }

  function show() {
    const data = document.getElementById('early-form');
    layer = document.getElementById('early');
    // A page without the form's picture (the benchmark's floor) waits as before.
    if (!data || !layer) {
      root.classList.remove('early');
      layer = null;
      return;
    }
    const form = JSON.parse(data.textContent);
    start = Object.assign({tabOrder: form.tabOrder}, form.state);
    const controls = document.createElement('div');
    controls.className = 'controls';
    const descriptions = document.createElement('div');
    descriptions.hidden = true;
    Object.assign(elements, window.solve3Controls.make(form.layout, controls, descriptions,
                                                       {prefix: 'early-', describe: describe, made: made}));
    note = document.createElement('p');
    note.className = 'waiting';
    note.setAttribute('role', 'status');
    layer.append(controls, descriptions, note);
    listen(controls);
    keepFocus();
    // For the benchmark: the picture and the boxes are there.
    const picture = document.getElementById('early-picture');
    const decoded = picture.decode ? picture.decode().catch(() => {}) : Promise.resolve();
    decoded.then(() => requestAnimationFrame(() => { window.solve3EarlyShown = performance.now(); }));
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
  else show();

  function remove() {
    if (form) delete form.appendChild;
    if (canvas) delete canvas.focus;
    if (layer) layer.remove();
    layer = null;
    root.classList.remove('early');
  }

  function nextFrame() {
    return new Promise((done) => requestAnimationFrame(done));
  }

  // The program runs: once its form is active (the focus it starts with is
  // set) and no composition is in progress in the early form, its boxes take
  // what the early ones hold, and the mirror, started then, takes over. The
  // early form stays on top until the program has drawn that, so the picture
  // never jumps back.
  async function handOver(module, startMirror) {
    if (!layer) {
      startMirror();
      return;
    }
    // Asked for every text, the form leaves its record of what the page holds alone.
    for (let frames = 0; frames < 600 && !module.solve3State(true).focus; ++frames) await nextFrame();
    while (composing) {
      await new Promise((done) => layer.addEventListener('compositionend', done, {once: true}));
      // The committed text is in the box after the event.
      await new Promise((done) => setTimeout(done));
    }
    // The page said the program failed meanwhile.
    if (!layer) return;
    const active = document.activeElement;
    const focus = layer.contains(active) ? active.dataset.control : null;
    layer.classList.add('handed-over');
    // Each box's early text goes in as one change over the program's own,
    // which its undo then takes back whole, as a paste.
    for (const [name, input] of Object.entries(boxes)) {
      const was = start.texts[name] || '';
      if (input.value !== was)
        module.solve3Change(name, 0, was.length, input.value, input.value.length, input.value.length, false, true);
    }
    if (focus) {
      module.solve3Focus(focus);
      const input = boxes[focus];
      if (input)
        module.solve3Select(focus, input.selectionStart, input.selectionEnd, input.selectionDirection === 'backward');
    }
    // The mirror starts from the form as it now is.
    const mirror = startMirror();
    if (mirror) mirror.changed(module.solve3State(false));
    await new Promise((done) => setTimeout(done));
    await nextFrame();
    await nextFrame();
    remove();
  }

  return { handOver: handOver, cancel: remove };
})();
