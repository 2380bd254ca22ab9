// The form in the page's own elements, laid over the canvas where Qt draws
// each control: a text box over each box, a button over each button, the
// texts, and the error box as a modal dialog while one is open. Screen
// readers read these, taps and clicks land on them, and phone keyboards type
// into them; what they hold goes on to the form's boxes, and what the form
// changes by itself (a solve, the focus after Tab or after the error box,
// its selection) comes back. The picture stays Qt's: the layer is never seen.
'use strict';
window.solve3Mirror = function (form, module) {
  const layer = document.createElement('div');
  layer.id = 'mirror';
  const controls = document.createElement('div');
  const descriptions = document.createElement('div');
  descriptions.hidden = true;
  const status = document.createElement('div');
  status.setAttribute('role', 'status');
  status.className = 'announcer';
  // The status's own live region, a section to a screen reader: Orca 48
  // reads a text put into a live region within 0.1 s of another change of
  // the page (the solve fills the result boxes in the same moment) only
  // where the region is a section.
  const announcer = document.createElement('div');
  announcer.setAttribute('aria-live', 'polite');
  status.append(announcer);
  layer.append(controls, descriptions, status);

  const elements = {};   // by control name
  const boxes = {};      // the text boxes, by control name
  const results = [];    // texts that a solve has changed, in the page's order
  let box = null;        // the error box's element while it is open
  let applying = false;  // while the form's state is written into the page
  let spaceHeld = null;  // the button Space went down on, until it comes up
  let target = null;     // the page's box and its selection as the browser began an edit of it
  // What the form was last known to hold, as it told the page or as the
  // page told it: only a change on the form's side is written back.
  let known = { texts: {}, focus: null, selection: null, box: null };

  const place = window.solve3Controls.place;

  // What the page's own elements do beyond the form's (controls.js).
  function made(element, node) {
    if (node.role === 'textbox') {
      boxes[node.id] = element;
      // The browser names an edit before it makes it, and it is made over
      // the box's selection as it is then.
      element.addEventListener('beforeinput', () => {
        if (applying || box || document.activeElement !== element) return;
        target = {input: element, value: element.value, start: element.selectionStart, end: element.selectionEnd,
                  selection: selectionOf(element)};
      });
      element.addEventListener('input', (event) => send(element, event.inputType === 'insertFromPaste'));
      element.addEventListener('select', () => send(element));
    } else if (node.role === 'button') {
      // The mouse and Space press the form's button itself (see below); a
      // tap, Enter's click or a screen reader's press comes here.
      element.addEventListener('click', (event) => {
        if (applying || event.pointerType === 'mouse' || spaceHeld === element) return;
        module.solve3Press(node.id);
        followForm();
      });
    }
    if (node.role === 'textbox' || node.role === 'button')
      element.addEventListener('focus', () => focused(element));
  }

  // A long text is in the page's box only as a window around the form's
  // caret: the browser lays out, draws and hands screen readers the whole
  // value of the focused box at every frame, tens of milliseconds a frame
  // for a megabyte. The form keeps the whole text, and what reaches past the
  // window goes through it: the keys that move the caret or the selection
  // by lines, words or to the ends, select all, a copy or cut of a
  // selection wider than the window, a change over such a selection.
  const WHOLE = 4096;    // texts up to this long are in the page's box whole
  const REACH = 1024;    // characters either side of the caret in a window
  const MARGIN = 256;    // the caret nearer an edge of the window moves it
  const windows = {};    // by control name: [from, to) of the form's text in the page's box
  const shown = {};      // by control name: what the page's box was last known to hold

  function windowOf(name) {
    return windows[name] || [0, 0];
  }
  function windowed(name) {
    const text = known.texts[name];
    const [from, to] = windowOf(name);
    return text !== undefined && (from > 0 || to < text.length);
  }
  // The form's selection as it falls in the page's box, cut at the window's edges.
  function clip(name, selection) {
    const [from, to] = windowOf(name);
    const cut = (at) => Math.max(0, Math.min(to - from, at - from));
    return [cut(selection[0]), cut(selection[1]), selection[2]];
  }
  function clipped(name, selection) {
    const [from, to] = windowOf(name);
    return !!selection && (Math.min(selection[0], selection[1]) < from || Math.max(selection[0], selection[1]) > to);
  }
  // The page's box's selection in the form's text: the form's own where the
  // page's box shows that, cut at the window's edges.
  function selectionOf(input) {
    const name = input.dataset.control;
    const [from] = windowOf(name);
    const here = [input.selectionStart, input.selectionEnd, input.selectionDirection === 'backward' ? 1 : 0];
    if (known.focus === name && known.selection && clipped(name, known.selection) &&
        same(here, clip(name, known.selection))) return known.selection;
    return [here[0] + from, here[1] + from, here[2]];
  }
  // Puts text into name's page's box, whole or as the window around the
  // caret, and says whether the box took anything new.
  function fill(name, text, selection) {
    const input = boxes[name];
    const caret = selection ? (selection[2] ? selection[0] : selection[1]) : 0;
    let [from, to] = windowOf(name);
    const keeps = text.length <= WHOLE ? from === 0 && to === text.length
      : to <= text.length && to - from <= WHOLE && (from === 0 || caret >= from + MARGIN) &&
        (to === text.length || caret <= to - MARGIN) && caret >= from && caret <= to;
    if (!keeps) {
      from = text.length <= WHOLE ? 0 : Math.max(0, caret - REACH);
      to = text.length <= WHOLE ? text.length : Math.min(text.length, caret + REACH);
      // Never half a character at an edge.
      if (from > 0 && (text.charCodeAt(from) & 0xfc00) === 0xdc00) from--;
      if (to < text.length && (text.charCodeAt(to) & 0xfc00) === 0xdc00) to++;
    }
    const value = from === 0 && to === text.length ? text : text.slice(from, to);
    const moved = !windows[name] || windows[name][0] !== from || windows[name][1] !== to;
    windows[name] = [from, to];
    shown[name] = value;
    if (input.value === value) return moved;
    input.value = value;
    return true;
  }

  // The page's box changed (typing, a paste, a phone's keyboard, the keys
  // moving the selection): the form's box takes the same, as an edit of the
  // form's text, which its undo history keeps as its own. The edit is the one
  // the browser made over the box's selection as it began; a box that shows
  // a window of a long text shows part of a wider selection of the form's,
  // and an edit of that part is an edit of the form's whole selection. A long
  // text thus never crosses into the program whole at every key.
  function same(a, b) {
    return !!a && !!b && a.length === b.length && a.every((value, i) => value === b[i]);
  }
  // The stretch of before that an edit over the selection from start to end
  // replaced to give after: the selection and as few characters either side
  // as the two texts differ by (an erase at a caret, a composition).
  function around(before, after, start, end) {
    let at = 0;
    while (at < start && before.charCodeAt(at) === after.charCodeAt(at)) at++;
    const most = Math.min(before.length - end, after.length - at);
    let tail = 0;
    while (tail < most && before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail))
      tail++;
    return [at, before.length - tail - at, after.slice(at, after.length - tail)];
  }
  function send(input, paste = false) {
    if (applying || box || document.activeElement !== input) return;
    const name = input.dataset.control;
    let selection = selectionOf(input);
    const text = input.value;
    const before = shown[name];
    const edit = target && target.input === input && target.value === before ? target : null;
    if (before !== text) target = null;
    if (before === text && known.focus === name && same(known.selection, selection)) return;
    if (before !== text && before !== undefined && known.texts[name] !== undefined) {
      const [from, to] = windowOf(name);
      // Without the browser's word of the edit (none comes before some
      // phones' keyboards' changes), it is taken to be over the form's
      // selection, as the box showed it.
      const held = known.focus === name && known.selection ? known.selection : [0, 0, 0];
      const [start, end] = edit ? [edit.start, edit.end] : clip(name, held);
      const [first, last] = edit ? edit.selection : held;
      let [at, removed, inserted] = around(before, text, start, end);
      const whole = known.texts[name];
      let refill = false;
      if (at === start && removed === end - start && (first < from || last > to)) {
        at = first;
        removed = last - first;
        selection = [at + inserted.length, at + inserted.length, 0];
        refill = true;
      } else {
        at += from;
      }
      module.solve3Change(name, at, removed, inserted, selection[0], selection[1], !!selection[2], paste);
      known.texts[name] = whole.slice(0, at) + inserted + whole.slice(at + removed);
      if (refill) {
        delete windows[name];
      } else {
        windows[name] = [from, to + text.length - before.length];
        shown[name] = text;
      }
    } else {
      module.solve3Select(name, selection[0], selection[1], !!selection[2]);
    }
    followForm();
  }
  document.addEventListener('selectionchange', () => {
    const active = document.activeElement;
    if (active && boxes[active.dataset.control] === active) send(active);
  });

  function focused(element) {
    if (applying || box) return;
    const name = element.dataset.control;
    if (known.focus !== name) {
      module.solve3Focus(name);
      // The box's selection is the page's, as the click or tap made it.
      known.focus = name;
      known.selection = null;
    }
    if (boxes[name]) send(element);
    else followForm();
  }

  // The form's focus is the page's, back on the page's element when the
  // form comes back.
  function focusForm() {
    if (box) {
      ok.focus();
      return;
    }
    const element = elements[known.focus];
    if (element && document.activeElement !== element) focus(element);
  }
  // Firefox follows a box's selection for screen readers only from the
  // focus on: the selection the box had as it was focused is never told
  // (no selection, the caret at its end). The same selection set again once
  // the box has the focus is told; Chromium and WebKit, which had it, tell
  // no change.
  function focus(element) {
    element.focus();
    if (boxes[element.dataset.control] === element)
      element.setSelectionRange(element.selectionStart, element.selectionEnd, element.selectionDirection);
  }

  // The mouse on the page's elements is the form's, as on the desktop: Qt
  // places the caret and the selection where a press, a drag, a double click
  // or a Shift+click falls in its own layout of the text, scrolled as it
  // scrolls it, and hovers and presses its buttons; the page's boxes follow
  // what it made of it. The browser's own box would lay the text out by its
  // own rules. Each event goes on to the canvas, where Qt takes the mouse;
  // once a button is down there, the canvas has the pointer until it comes
  // up. A touch stays the page's: a tap on a box brings up a phone's keyboard.
  // The right button is neither's: the browser's own menu stands in for the
  // form's, and the selection stays as it was, as in the form.
  function toForm(event, type) {
    if (!canvas) return;
    canvas.dispatchEvent(new PointerEvent(type || event.type, {
      bubbles: true, cancelable: true, composed: true, view: window, detail: event.detail,
      clientX: event.clientX, clientY: event.clientY, screenX: event.screenX, screenY: event.screenY,
      button: event.button, buttons: event.buttons, pointerId: event.pointerId, pointerType: event.pointerType,
      isPrimary: event.isPrimary, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey,
    }));
  }
  // What the last press was, by what every engine tells: the mouse events
  // a browser makes up after a touch or a pen's press are no mouse's.
  let pressedBy = 'mouse';
  layer.addEventListener('pointerdown', (event) => {
    pressedBy = event.pointerType;
    if (event.pointerType !== 'mouse') return;
    // Neither the browser's caret nor its focus: the form's, once it has the press.
    event.preventDefault();
    if (event.button !== 0) return;
    toForm(event);
    followForm();
    focusForm();
  });
  layer.addEventListener('mousedown', (event) => {
    if (pressedBy === 'mouse') event.preventDefault();
  });
  ['pointermove', 'pointerup'].forEach((type) => layer.addEventListener(type, (event) => {
    if (event.pointerType === 'mouse' && (type === 'pointermove' || event.button === 0)) toForm(event);
  }));
  // Entering an element of the page's from the canvas is leaving the canvas;
  // Qt is told the mouse is still over its window.
  layer.addEventListener('pointerover', (event) => {
    if (event.pointerType === 'mouse' && !layer.contains(event.relatedTarget)) toForm(event, 'pointerenter');
  });
  layer.addEventListener('pointerout', (event) => {
    if (event.pointerType === 'mouse' && !layer.contains(event.relatedTarget)) toForm(event, 'pointerleave');
  });

  // Keys the form handles by its rules: undo and redo in a box, which Qt
  // keeps a history of, Space on a button, which Qt shows pressed while it
  // is held and presses as it comes up, and Enter on a button.
  const SHIFT = 0x02000000, CONTROL = 0x04000000, KEYPAD = 0x20000000;
  const KEY_SPACE = 0x20, KEY_Y = 0x59, KEY_Z = 0x5a, KEY_RETURN = 0x01000004, KEY_ENTER = 0x01000005;
  function keyToForm(press, key, modifiers, repeat) {
    module.solve3Key(press, key, modifiers, !!repeat);
    followForm();
  }
  // Keys that move the caret or the selection, or erase, past what the
  // window of a long text shows; the form's by their Qt codes.
  const KEY_A = 0x41;
  const REACHING = {
    ArrowLeft: 0x01000012, ArrowUp: 0x01000013, ArrowRight: 0x01000014, ArrowDown: 0x01000015,
    Home: 0x01000010, End: 0x01000011, PageUp: 0x01000016, PageDown: 0x01000017,
  };
  const ERASING = { Backspace: 0x01000003, Delete: 0x01000007 };
  function reachingKey(event) {
    if (event.altKey || event.metaKey) return 0;
    const name = event.target.dataset.control;
    // A character either way stays in the window, unless the selection
    // reaches past it.
    const sideways = (event.key === 'ArrowLeft' || event.key === 'ArrowRight') && !event.ctrlKey;
    if (sideways && !clipped(name, known.selection)) return 0;
    if (REACHING[event.key]) return REACHING[event.key];
    if (event.ctrlKey && ERASING[event.key]) return ERASING[event.key];
    if (event.ctrlKey && !event.shiftKey && event.key.toLowerCase() === 'a') return KEY_A;
    return 0;
  }
  // The keys that move or erase by words go by the form's word rule at any
  // length: the browser's own stops elsewhere («1 2 3»: at 1 after the
  // first word, where Qt stops at 2, the next word's start).
  function wordKey(event) {
    return event.ctrlKey && !event.altKey && !event.metaKey &&
      (event.key === 'ArrowLeft' || event.key === 'ArrowRight' || !!ERASING[event.key]);
  }
  function historyKey(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey) return 0;
    const key = event.key.toLowerCase();
    if (key === 'z') return KEY_Z;
    if (key === 'y' && !event.shiftKey) return KEY_Y;
    return 0;
  }
  layer.addEventListener('beforeinput', (event) => {
    if (event.inputType !== 'historyUndo' && event.inputType !== 'historyRedo') return;
    event.preventDefault();
    const redo = event.inputType === 'historyRedo';
    keyToForm(true, KEY_Z, CONTROL | (redo ? SHIFT : 0));
    keyToForm(false, KEY_Z, CONTROL | (redo ? SHIFT : 0));
  });
  layer.addEventListener('keyup', (event) => {
    if (event.key === ' ' && spaceHeld) {
      event.preventDefault();
      keyToForm(false, KEY_SPACE, 0, false);
      spaceHeld = null;
    }
    // The browser tells of a selection's change once for keys pressed in
    // quick succession; the form's history parts a typed run at each move
    // of the caret, however it ends up.
    if (boxes[event.target.dataset.control] === event.target) send(event.target);
  });

  // Tab goes by the form's order, which Qt keeps.
  layer.addEventListener('keydown', (event) => {
    if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      if (!box) { module.solve3Tab(event.shiftKey); followForm(); }
    } else if (box && event.key === 'Escape') {
      event.preventDefault();
      module.solve3Press('box');
      followForm();
    } else if (!box && reachingKey(event) && boxes[event.target.dataset.control] === event.target &&
               (windowed(event.target.dataset.control) || wordKey(event))) {
      event.preventDefault();
      const name = event.target.dataset.control;
      const [start, end] = known.selection || [0, 0];
      if ((event.key === 'ArrowLeft' || event.key === 'ArrowRight') && !event.ctrlKey && !event.shiftKey) {
        // The selection's own end, as in the page's box and the Linux
        // program (the form for the browser moves a character from the caret).
        const at = event.key === 'ArrowLeft' ? Math.min(start, end) : Math.max(start, end);
        module.solve3Select(name, at, at, false);
        followForm();
        return;
      }
      const modifiers = (event.ctrlKey ? CONTROL : 0) | (event.shiftKey ? SHIFT : 0);
      keyToForm(true, reachingKey(event), modifiers, event.repeat);
      keyToForm(false, reachingKey(event), modifiers, event.repeat);
    } else if (!box && historyKey(event) && boxes[event.target.dataset.control] === event.target) {
      event.preventDefault();
      keyToForm(true, historyKey(event), CONTROL | (event.shiftKey ? SHIFT : 0), event.repeat);
    } else if (!box && event.key === ' ' && event.target.tagName === 'BUTTON' && !event.ctrlKey &&
               !event.altKey && !event.metaKey && elements[event.target.dataset.control] === event.target) {
      event.preventDefault();
      if (!spaceHeld) keyToForm(true, KEY_SPACE, 0, false);
      spaceHeld = event.target;
    } else if (!box && event.key === 'Enter' && event.target.tagName === 'BUTTON' &&
               elements[event.target.dataset.control] === event.target) {
      // Enter on a button presses it by the form's own rule, as on the
      // desktop; the browser's click would press it a second time.
      event.preventDefault();
      const keypad = event.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD;
      const key = keypad ? KEY_ENTER : KEY_RETURN, modifiers = keypad ? KEYPAD : 0;
      keyToForm(true, key, modifiers, event.repeat);
      keyToForm(false, key, modifiers, event.repeat);
    }
  });

  // Qt for Chromium answers every cut, copy and paste in the document with
  // its own clipboard; in the page's boxes the browser's own must act.
  // A selection wider than a long text's window is the form's to copy and cut.
  ['cut', 'copy', 'paste'].forEach((type) => window.addEventListener(type, (event) => {
    if (!layer.contains(event.target)) return;
    event.stopPropagation();
    const name = event.target.dataset.control;
    if (type === 'paste' || boxes[name] !== event.target || known.focus !== name || !clipped(name, known.selection))
      return;
    event.preventDefault();
    const [start, end] = known.selection;
    event.clipboardData.setData('text/plain', known.texts[name].slice(start, end));
    if (type === 'cut' && !event.target.readOnly) {
      module.solve3Change(name, start, end - start, '', start, start, false, false);
      known.texts[name] = known.texts[name].slice(0, start) + known.texts[name].slice(end);
      delete windows[name];
      followForm();
    }
  }, true));

  // The error box's element is there from the start, hidden, and is a modal
  // dialog rather than an alert dialog: Orca reads a dialog once, as the
  // focus enters it, but reads an alert dialog that appears (added or shown)
  // three times over, twice as an alert and once as the focus's place.
  const dialog = document.createElement('div');
  dialog.className = 'box';
  dialog.hidden = true;
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.setAttribute('aria-labelledby', 'mirror-box-caption');
  dialog.setAttribute('aria-describedby', 'mirror-box-text');
  // The box's caption heads the page while the form behind it is out of reach.
  const caption = document.createElement('h1');
  caption.id = 'mirror-box-caption';
  const message = document.createElement('p');
  message.id = 'mirror-box-text';
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.addEventListener('click', () => { module.solve3Press('box'); followForm(); });
  dialog.append(caption, message, ok);
  layer.append(dialog);

  // While the box is open the form is out of reach of taps, clicks and Tab;
  // screen readers are told the box is modal. Neither inert nor hidden from
  // screen readers: with either, Orca says nothing of the box as it opens or
  // of the form's focus once it closes.
  function block(blocked) {
    controls.classList.toggle('blocked', blocked);
    controls.querySelectorAll('input, button').forEach((element) => {
      if (blocked) element.tabIndex = -1;
      else element.removeAttribute('tabindex');
    });
  }

  function openBox(shown) {
    box = dialog;
    place(dialog, shown.rect, [0, 0]);
    caption.textContent = shown.caption;
    message.textContent = shown.text;
    ok.textContent = shown.button;
    if (shown.buttonRect) place(ok, shown.buttonRect, [0, 0]);
    dialog.hidden = false;
    ok.focus();
    block(true);
  }

  function closeBox() {
    dialog.hidden = true;
    box = null;
    block(false);
  }

  // After a solve, what it found, said once: «X1 = 2, X2 = 3, X3 = -1».
  function announce() {
    announcer.textContent = results.map((name) => elements[name].textContent.replace(/\s*=\s*/, ' = ')).join(', ');
  }

  function changed(state) {
    applying = true;
    try {
      let solved = false;
      const refill = new Set();
      for (const [name, text] of Object.entries(state.texts)) {
        if (known.texts[name] === text || !elements[name]) continue;
        const element = elements[name];
        if (boxes[name]) {
          refill.add(name);
        } else if (element.textContent !== text) {
          if (known.texts[name] !== undefined && !results.includes(name)) results.push(name);
          element.textContent = text;
          solved = solved || results.includes(name);
        }
      }
      if (solved) announce();
      const boxClosed = !!known.box && !state.box;
      if (state.box && !box) openBox(state.box);
      else if (!state.box && box) closeBox();
      // The selection goes in before the focus: a box focused from a script
      // keeps the selection it had, so a screen reader gets one focus event
      // with the text selected, not a selection change that, on a loaded
      // machine, it may read before the focus, as a place of its own.
      const texts = Object.assign(known.texts, state.texts);
      let filled = false;
      for (const name of Object.keys(boxes)) {
        if (texts[name] === undefined || (!refill.has(name) && name !== state.focus)) continue;
        const took = fill(name, texts[name], name === state.focus ? state.selection : null);
        if (name === state.focus) filled = took;
      }
      const input = boxes[state.focus];
      if (input && state.selection &&
          (filled || !same(state.selection, known.selection) || state.focus !== known.focus)) {
        const [start, end, backward] = clip(state.focus, state.selection);
        input.setSelectionRange(start, end, backward ? 'backward' : 'forward');
      }
      if (!state.box && (state.focus !== known.focus || boxClosed) && elements[state.focus])
        focus(elements[state.focus]);
    } finally {
      applying = false;
    }
    // The form tells only the texts that changed.
    known = Object.assign({}, state, { texts: known.texts });
  }

  // After the page's own call into the form, what it made of it: the texts
  // it changed, and the rest of its state.
  function followForm() {
    changed(module.solve3State(false));
  }

  const canvas = form.querySelector('canvas');
  if (canvas) {
    // What the canvas shows is read from the page's elements instead. Qt
    // makes it editable (for the clipboard, which the page's boxes handle),
    // and so focusable: a focused node is never hidden from screen readers,
    // and an editable one is where Orca's browse mode starts, «канва».
    canvas.setAttribute('aria-hidden', 'true');
    canvas.removeAttribute('contenteditable');
    canvas.removeAttribute('inputmode');
  }
  // A press on the canvas between the controls, or on a text, leaves the
  // form's focus where it was, as in the form.
  form.addEventListener('mousedown', (event) => {
    if (event.target === canvas || event.target.classList.contains('text')) event.preventDefault();
  });
  const tree = module.solve3Layout();
  if (tree) Object.assign(elements, window.solve3Controls.make(tree, controls, descriptions, {prefix: 'mirror-', made: made}));
  form.append(layer);
  module.solve3StartMirror();

  return { changed: changed, focusForm: focusForm };
};
