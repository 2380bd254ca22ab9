// The form's controls as the page's own elements, from the tree the program
// lays its form out by (solve3Layout()): a text box for each box, a button
// for each button, a group for the grid and the texts, each where the form
// draws it, in the program's order, with its name, its label and its
// description. The early form (early.js) and the page's mirror of the
// running form (mirror.js) are both made here, so that a screen reader reads
// the same form before the program has arrived as after; each adds only
// what its own elements do.
//
// Loaded from the head, before early.js, which builds its form as soon as
// the page's body is there.
'use strict';
window.solve3Controls = (function () {
  function place(element, rect, origin) {
    element.style.left = (rect[0] - origin[0]) + 'px';
    element.style.top = (rect[1] - origin[1]) + 'px';
    element.style.width = rect[2] + 'px';
    element.style.height = rect[3] + 'px';
  }

  // A label beside its box is laid out on the box's line. Qt gives a label
  // the height of its text, top-aligned with the box; a screen reader
  // reading by lines takes texts and controls whose middles lie close
  // together as one line, and from the label's text it would leave out what
  // its box's middle takes in («Выход» beside «Дельта X3=»'s box), then
  // read the box again as the start of the next line. The element spans
  // both heights, its text in their middle.
  function besideBox(label, control) {
    if (control.role === 'group') return label;
    const [left, top, width, height] = label.rect;
    const spanTop = Math.min(top, control.rect[1]);
    const spanBottom = Math.max(top + height, control.rect[1] + control.rect[3]);
    return Object.assign({}, label, { rect: [left, spanTop, width, spanBottom - spanTop], line: true });
  }

  function create(node, origin, isHeading, form) {
    let element;
    if (node.role === 'textbox') {
      element = document.createElement('input');
      element.type = 'text';
      element.autocomplete = 'off';
      element.spellcheck = false;
      element.setAttribute('autocapitalize', 'off');
      element.setAttribute('autocorrect', 'off');
      element.setAttribute('aria-label', node.name);
      if (node.readOnly) element.readOnly = true;
    } else if (node.role === 'button') {
      element = document.createElement('button');
      element.type = 'button';
      element.textContent = node.name;
    } else if (node.role === 'group') {
      element = document.createElement('div');
      element.setAttribute('role', 'group');
    } else {
      // A block of its own, not a span: WebKit runs the texts of spans laid
      // out as blocks into their parent's, one run of every result and label.
      element = document.createElement(isHeading ? 'h1' : 'div');
      element.className = 'text';
      element.textContent = node.name;
    }
    element.id = form.prefix + node.id;
    element.dataset.control = node.id;
    place(element, node.rect, origin);
    if (node.line) element.style.lineHeight = node.rect[3] + 'px';
    const text = form.describe(node);
    if (text) {
      const description = document.createElement('span');
      description.id = form.prefix + node.id + '-description';
      description.textContent = text;
      form.descriptions.append(description);
      element.setAttribute('aria-describedby', description.id);
    }
    form.elements[node.id] = element;
    form.made(element, node);
    return element;
  }

  // A control's children in the program's order, each text that labels one
  // of them just before it (a group's label is its heading), the other
  // texts at the end.
  function build(node, parent, origin, form) {
    const labels = new Set(node.children.map((child) => child.labelledBy).filter((id) => id));
    const texts = {};
    node.children.forEach((child) => { if (labels.has(child.id)) texts[child.id] = child; });
    const rest = [];
    node.children.forEach((child) => {
      if (texts[child.id]) return;
      if (child.role === 'text') { rest.push(child); return; }
      const label = texts[child.labelledBy];
      if (label) parent.append(create(besideBox(label, child), origin, child.role === 'group', form));
      const element = create(child, origin, false, form);
      if (label) element.setAttribute('aria-labelledby', form.prefix + label.id);
      parent.append(element);
      if (child.children.length) build(child, element, child.rect, form);
    });
    rest.forEach((child) => parent.append(create(child, origin, false, form)));
  }

  // The form's controls into parent, their descriptions into descriptions
  // (a hidden element), each id prefix and the control's name; describe(node)
  // gives a control's description, made(element, node) is told of each
  // element as it is made. Returns the elements by control name.
  function make(tree, parent, descriptions, options) {
    const form = {
      prefix: options.prefix,
      descriptions: descriptions,
      describe: options.describe || ((node) => node.description),
      made: options.made || (() => {}),
      elements: {},
    };
    build(tree, parent, tree.rect, form);
    return form.elements;
  }

  return { make: make, place: place };
})();
