// The page: a toolbar, the flow net on a canvas and a panel for the forms. Every
// command goes to the core in the worker; the page paints what comes back.
import * as Comlink from 'comlink';
import type { CoreApi, ElementHit, Shown, Size, TableName, Texts } from './core-api';
import { formInputs, kindOfType, kindTables, type Declarations, type SettingsName } from './declarations';
import { flatPixels, VertexDrawing, type Pixel } from './vertex-drawing';
import { documentLink, documentOfFragment } from './link';
import { itemsOf, type Item } from './ops';
import { paintItems } from './paint';
import { pictureSvg } from './svg';
import { DragPump } from './drag-pump';
import { compressed, decompressed } from './compression';
import { budgetTables } from './budget-table';

const core = Comlink.wrap<CoreApi>(new Worker(new URL('./worker.ts', import.meta.url), { type: 'module' }));

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const canvas = $<HTMLCanvasElement>('picture');
const panel = $<HTMLElement>('panel');
const statusLine = $<HTMLElement>('status');
const readoutLine = $<HTMLElement>('readout');
const kindSelect = $<HTMLSelectElement>('problem-kind');
const editWells = $<HTMLInputElement>('edit-wells');
const pathlineMode = $<HTMLInputElement>('pathline-mode');
const toolSelect = $<HTMLSelectElement>('element-tool');
const undoButton = $<HTMLButtonElement>('undo-button');
const redoButton = $<HTMLButtonElement>('redo-button');

let declarations: Declarations;
let shown: Shown | null = null;
let items: Item[] = [];
let documentName = 'Untitled';
let busy = 0;

function say(text: string) {
  statusLine.textContent = text;
}

function size(): Size {
  return { width: canvas.width, height: canvas.height };
}

// Pointer position in the canvas's pixels.
function pixelOf(event: MouseEvent | WheelEvent) {
  const box = canvas.getBoundingClientRect();
  return {
    x: ((event.clientX - box.left) * canvas.width) / Math.max(box.width, 1),
    y: ((event.clientY - box.top) * canvas.height) / Math.max(box.height, 1),
  };
}

// The element editing drawn over the picture: the element being drawn (to the
// pointer) and the selected element's vertices. The picture itself is the core's.
let drawing: VertexDrawing | null = null;
let pointer: Pixel | null = null;
let selected: ElementHit | null = null;
let selectedVertices: number[] = [];

function paintEditing(context: CanvasRenderingContext2D) {
  context.save();
  context.strokeStyle = '#0060c0';
  context.fillStyle = '#0060c0';
  if (drawing?.drawing) {
    const points = [...drawing.vertices, ...(pointer ? [pointer] : [])];
    context.setLineDash([4, 3]);
    context.beginPath();
    points.forEach((p, k) => (k ? context.lineTo(p.x + 0.5, p.y + 0.5) : context.moveTo(p.x + 0.5, p.y + 0.5)));
    if (drawing.tool.polygon && points.length > 2) context.closePath();
    context.stroke();
    context.setLineDash([]);
    for (const p of drawing.vertices) context.fillRect(p.x - 2, p.y - 2, 5, 5);
  }
  for (let k = 0; k + 1 < selectedVertices.length; k += 2) {
    const size = selected && selected.vertex === k / 2 ? 9 : 7;
    context.strokeRect(selectedVertices[k] - size / 2 + 0.5, selectedVertices[k + 1] - size / 2 + 0.5, size, size);
  }
  context.restore();
}

function paint() {
  const context = canvas.getContext('2d');
  if (!context) return;
  paintItems(context, items, canvas.width, canvas.height);
  paintEditing(context);
}

function show(next: Shown) {
  shown = next;
  items = itemsOf(next.picture);
  kindSelect.value = String(next.problemType);
  undoButton.disabled = !next.undoText;
  undoButton.title = next.undoText ? `Undo ${next.undoText} (Ctrl+Z)` : 'Undo (Ctrl+Z)';
  redoButton.disabled = !next.redoText;
  redoButton.title = next.redoText ? `Redo ${next.redoText} (Ctrl+Y)` : 'Redo (Ctrl+Y)';
  paint();
  if (selected) void refreshSelection();
}

// The selected element's vertices where the picture now puts them; an element
// that is gone is no longer selected.
async function refreshSelection() {
  const hit = selected;
  if (!hit) return;
  const pixels = await core.vertexPixels(hit, size());
  if (selected !== hit) return;
  if (!pixels.length) selected = null;
  selectedVertices = pixels;
  paint();
}

function select(hit: ElementHit | null) {
  selected = hit;
  selectedVertices = [];
  if (hit) void refreshSelection();
  else paint();
}

async function run<T>(work: () => Promise<T>): Promise<T> {
  busy += 1;
  document.body.setAttribute('aria-busy', 'true');
  try {
    return await work();
  } finally {
    busy -= 1;
    if (busy === 0) document.body.removeAttribute('aria-busy');
  }
}

function resize() {
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (width === canvas.width && height === canvas.height) return;
  canvas.width = width;
  canvas.height = height;
  void run(async () => show(await core.show(size())));
}

// --- forms -----------------------------------------------------------------

function closePanel() {
  panel.replaceChildren();
  canvas.focus();
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {},
                                                        ...children: (Node | string)[]) {
  const made = document.createElement(tag);
  Object.assign(made, props);
  made.append(...children);
  return made;
}

// OK submits its form (so Enter in a field is OK too); without a form it only runs `ok`.
function buttons(ok: () => void, extra: HTMLElement[] = [], submits = false) {
  const okButton = element('button', { type: submits ? 'submit' : 'button', textContent: 'OK' });
  if (!submits) okButton.addEventListener('click', ok);
  const cancel = element('button', { type: 'button', textContent: 'Cancel' });
  cancel.addEventListener('click', closePanel);
  return element('div', { className: 'buttons' }, okButton, cancel, ...extra);
}

// A form whose Enter is OK and Escape is Cancel.
function formPanel(title: string, body: HTMLElement[], ok: () => void, extra: HTMLElement[] = []) {
  const form = element('form', { noValidate: true });
  form.setAttribute('aria-label', title);
  form.append(element('h2', { textContent: title }), ...body, buttons(ok, extra, true));
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    ok();
  });
  form.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closePanel();
  });
  panel.replaceChildren(form);
  (form.querySelector('input') as HTMLInputElement | null)?.focus();
  return form;
}

function refusalBox(form: HTMLElement, message: string, field?: string) {
  form.querySelector('.refusal')?.remove();
  const box = element('p', { className: 'refusal', textContent: message });
  box.setAttribute('role', 'alert');
  form.querySelector('h2')?.after(box);
  if (field) (form.querySelector(`[name="${CSS.escape(field)}"]`) as HTMLInputElement | null)?.select();
  say(message);
}

async function openParameters() {
  const kind = shown ? kindOfType(declarations, shown.problemType) : undefined;
  if (!kind) return say('This problem type has no form.');
  const texts = await core.formTexts();
  const fields = formInputs(declarations, kind).map((input) => {
    const id = `field-${input.name}`;
    const box = element('input', { type: 'text', name: input.name, id, value: texts[input.name] ?? '' });
    box.inputMode = input.inputMode;
    box.title = input.help;
    box.setAttribute('aria-describedby', `${id}-help`);
    const row = element('div', { className: 'field' },
      element('label', { htmlFor: id, textContent: input.label }), box,
      element('span', { textContent: input.unit }),
      element('small', { id: `${id}-help`, textContent: input.help }));
    return row;
  });
  const tableButtons = kindTables(kind).map((table) => {
    const button = element('button', { type: 'button', textContent: declarations.tables[table].title + '…' });
    button.addEventListener('click', () => void openTable(table));
    return button;
  });
  const form = formPanel(kind.title, fields, async () => {
    const typed: Texts = {};
    for (const input of form.querySelectorAll<HTMLInputElement>('input[name]')) typed[input.name] = input.value;
    const refusal = await core.confirmForm(typed);
    if (refusal) return refusalBox(form, refusal.message, refusal.field);
    closePanel();
    show(await core.show(size()));
    say('The parameters are stored; Calculate draws the new flow net.');
  }, tableButtons);
}

async function openTable(table: TableName) {
  const declaration = declarations.tables[table];
  const cells = await core.tableTexts(table);
  const counts = await core.countTexts(table);
  const dataColumns = declaration.columns.length - 1;
  const countName = declaration.count.field;
  const countBox = element('input', { type: 'text', name: countName, value: counts[countName] ?? '', id: 'count' });
  countBox.inputMode = 'numeric';
  const setCount = element('button', { type: 'button', textContent: 'Set' });
  const head = element('tr', {}, ...declaration.columns.map((c) => element('th', { textContent: c })));
  const body = element('tbody');
  for (let row = 0; row * dataColumns < cells.length; ++row) {
    const tr = element('tr', {}, element('th', { textContent: String(row + 1) }));
    for (let c = 0; c < dataColumns; ++c) {
      const index = row * dataColumns + c;
      const input = element('input', { type: 'text', name: `cell-${index}`, value: cells[index].trim() });
      input.setAttribute('aria-label', `${declaration.columns[c + 1]} ${row + 1}`);
      tr.append(element('td', {}, input));
    }
    body.append(tr);
  }
  const form = formPanel(declaration.title, [
    element('div', { className: 'field' }, element('label', { htmlFor: 'count', textContent: declaration.count.label }),
      countBox, setCount),
    element('table', {}, element('thead', {}, head), body),
  ], async () => {
    const typed = [...form.querySelectorAll<HTMLInputElement>('tbody input')].map((input) => input.value);
    const refused = await core.storeTable(table, typed);
    if (refused >= 0) return refusalBox(form, 'Please enter a number.', `cell-${refused}`);
    closePanel();
    show(await core.show(size()));
    say(`${declaration.title} stored.`);
  });
  setCount.addEventListener('click', async () => {
    const refusal = await core.confirmCount(table, { [countName]: countBox.value });
    if (refusal) return refusalBox(form, refusal.message, refusal.field);
    await openTable(table);
  });
}

async function openCaptureZones() {
  const box = element('input', { type: 'text', name: 'isochrones', id: 'isochrones', value: '' });
  const steady = element('input', { type: 'checkbox', id: 'steady', checked: true });
  const form = formPanel('Capture zones', [
    element('label', {}, steady, ' Steady capture zones'),
    element('div', { className: 'field' }, element('label', { htmlFor: 'isochrones', textContent: 'Isochrones' }), box,
      element('span', { textContent: 'days' })),
  ], async () => {
    const said = await run(() => core.setCaptureZones(steady.checked, box.value, size()));
    if (said.status) return refusalBox(form, said.status, 'isochrones');
    closePanel();
    show(said.shown);
  });
}

async function showBudget() {
  const text = await run(() => core.budgetText());
  const tables = budgetTables(text).map((table) => element('table', {},
    element('caption', { textContent: table.title }),
    element('thead', {}, element('tr', {}, ...table.heads.map((head) => element('th', { textContent: head })))),
    element('tbody', {}, ...table.rows.map((row) => element('tr', {}, ...row.map((cell) => element('td', { textContent: cell })))))));
  const copy = element('button', { type: 'button', textContent: 'Copy' });
  copy.addEventListener('click', () => void navigator.clipboard.writeText(text).then(() => say('The flow budget is copied.')));
  panel.replaceChildren(element('h2', { textContent: 'Flow budget' }),
    ...(tables.length ? tables : [element('p', { textContent: text })]), buttons(closePanel, [copy]));
}

// The settings forms, generated from the core's declarations: fields, boxes
// ("1" or "0" in the texts) and, for Pathlines, the start choices.
async function openSettings(name: SettingsName) {
  const declaration = declarations.settings[name];
  const texts = await core.settingsTexts(name);
  const body: HTMLElement[] = [];
  const textField = (field: string, label: string, inputMode: 'numeric' | 'decimal' | 'text') => {
    const id = `setting-${field}`;
    const box = element('input', { type: 'text', name: field, id, value: (texts[field] ?? '').trim() });
    box.inputMode = inputMode;
    return element('div', { className: 'field' }, element('label', { htmlFor: id, textContent: label }), box);
  };
  if (name === 'pathlines') {
    const choices = declaration.boxes.filter((b) => b.name === 'clickedPoints' || b.name === texts.automaticMode);
    const group = element('fieldset', {}, element('legend', { textContent: 'Start' }));
    for (const choice of choices) {
      const radio = element('input', { type: 'radio', name: 'startMode', value: choice.name,
        checked: texts.startMode === choice.name });
      group.append(element('label', { className: 'box' }, radio, ' ' + choice.label));
    }
    body.push(group);
  } else {
    // The transformed section is the general section's alone, as in the window.
    const general = shown ? kindOfType(declarations, shown.problemType)?.name === 'section' : false;
    for (const box of declaration.boxes) {
      const check = element('input', { type: 'checkbox', name: box.name, checked: texts[box.name] === '1',
        disabled: box.name === 'transformedSection' && !general });
      body.push(element('label', { className: 'box' }, check, ' ' + box.label));
    }
  }
  if (name === 'contours') {
    const extremes = ['headMin', 'headMax', 'psiMin', 'psiMax'].map((k) => `${k}: ${(texts[k] ?? '').trim()}`);
    body.push(element('p', { className: 'values', textContent: extremes.join('   ') }));
  }
  for (const field of declaration.fields) body.push(textField(field.field, field.label, field.integer ? 'numeric' : 'decimal'));
  if (name === 'display') body.push(textField('ageContours', declarations.settings.ageContoursLabel, 'text'));
  const form = formPanel(declaration.title, body, async () => {
    const typed: Texts = {};
    for (const input of form.querySelectorAll<HTMLInputElement>('input[name]')) {
      if (input.type === 'checkbox') typed[input.name] = input.checked ? '1' : '0';
      else if (input.type === 'radio') { if (input.checked) typed[input.name] = input.value; }
      else typed[input.name] = input.value;
    }
    const said = await run(() => core.confirmSettings(name, typed, size()));
    if (said.refusal) return refusalBox(form, said.refusal.message, said.refusal.field);
    closePanel();
    show(said.shown);
    say(`${declaration.title} stored.`);
  });
}

// The properties of a plan element, as the core's form for its kind declares them.
async function openProperties(hit: ElementHit) {
  const properties = await core.properties(hit);
  if (!properties.length) return;
  const fields = properties.map((property) => {
    const id = `property-${property.name}`;
    const box = element('input', { type: 'text', name: property.name, id, value: property.text });
    box.title = property.help;
    return element('div', { className: 'field' },
      element('label', { htmlFor: id, textContent: property.label }), box,
      element('span', { textContent: property.unit }));
  });
  const form = formPanel(`Properties of ${hit.title}`, fields, async () => {
    const typed: Texts = {};
    for (const input of form.querySelectorAll<HTMLInputElement>('input[name]')) typed[input.name] = input.value;
    const said = await run(() => core.storeProperties(hit, typed, size()));
    if (said.refusal && said.refusal.field) return refusalBox(form, said.refusal.message, said.refusal.field);
    closePanel();
    show(said.shown);
    say(said.refusal?.message || `${hit.title} changed.`);
  });
}

async function undoOrRedo(redo: boolean) {
  if (pump.busy || elementPump.busy) return;
  const said = await run(() => (redo ? core.redo(size()) : core.undo(size())));
  show(said.shown);
  say(said.status);
}

// --- commands --------------------------------------------------------------

async function calculate() {
  say('Calculating…');
  const result = await run(() => core.calculate(size()));
  show(result.shown);
  if (result.refusal) return say(result.refusal);
  say(result.analysisMessage || `Calculated in ${result.milliseconds.toFixed(0)} ms.`);
}

function download(name: string, data: BlobPart, type: string) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const link = element('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function save() {
  const result = await core.documentBytes(true);
  if (!result.bytes) return say(result.error ?? 'The document cannot be saved.');
  download(`${documentName}.qlf`, result.bytes as Uint8Array<ArrayBuffer>, 'application/octet-stream');
  say(`Saved ${documentName}.qlf.`);
}

async function openBytes(bytes: Uint8Array, name: string) {
  const said = await run(() => core.openDocument(bytes, size()));
  show(said.shown);
  if (said.status) return say(`"${name}": ${said.status}`);
  documentName = name.replace(/\.[^.]*$/, '') || 'Untitled';
  document.title = `${documentName} - QUORLAN`;
  say(`Opened ${name}.`);
}

// The picture at the batch command's default size, from the core's drawing.
const kExportSize = { width: 1200, height: 1000 };

async function exportedSvg(target: Size) {
  const picture = (await core.show(target)).picture;
  return pictureSvg(picture, target.width, target.height, documentName);
}

async function exportPicture(kind: 'png' | 'svg') {
  const target = kExportSize;
  if (kind === 'svg') return download(`${documentName}.svg`, await exportedSvg(target), 'image/svg+xml');
  const picture = (await core.show(target)).picture;
  const offscreen = element('canvas', { width: target.width, height: target.height });
  paintItems(offscreen.getContext('2d')!, itemsOf(picture), target.width, target.height);
  offscreen.toBlob((blob) => blob && download(`${documentName}.png`, blob, 'image/png'));
}

async function copyLink() {
  const result = await core.documentBytes(false);
  if (!result.bytes) return say(result.error ?? 'This problem cannot be linked.');
  const link = documentLink(location.href, await compressed(result.bytes));
  try {
    await navigator.clipboard.writeText(link);
    say('The link to this problem is copied.');
  } catch {
    say(link);
  }
}

async function openLink() {
  const packed = documentOfFragment(location.hash);
  if (!packed) return;
  try {
    await openBytes(await decompressed(packed), 'Linked problem');
    if (!statusLine.textContent?.includes(':')) await calculate();
  } catch (error) {
    say(`The link does not hold a problem (${(error as Error).message}).`);
  }
}

async function loadExamples() {
  const select = $<HTMLSelectElement>('examples');
  try {
    const index = await (await fetch(new URL('./examples/index', document.baseURI))).text();
    for (const name of index.split('\n').filter(Boolean)) select.append(element('option', { value: name, textContent: name }));
  } catch {
    // No examples beside the page.
  }
  select.addEventListener('change', async () => {
    if (!select.value) return;
    const name = select.value;
    const bytes = new Uint8Array(await (await fetch(new URL(`./examples/${name}.qlf`, document.baseURI))).arrayBuffer());
    await openBytes(bytes, `${name}.qlf`);
    const description = await (await fetch(new URL(`./examples/${name}.txt`, document.baseURI))).text();
    say(description.split('\n')[0]);
    select.value = '';
  });
}

// --- the picture's mouse and keys ------------------------------------------

const pump = new DragPump(async (position: { index: number; x: number; y: number }) => {
  const moved = await core.moveWell(position.index, position.x, position.y, size(), true);
  show(moved.shown);
  return moved.index;
});

// A dragged vertex of the selected element, one frame at a time as a dragged well.
let dragged: ElementHit | null = null;
const elementPump = new DragPump(async (position: { index: number; x: number; y: number }) => {
  if (!dragged) return position.index;
  const moved = await core.moveVertex(dragged, position.x, position.y, size());
  if (moved.hit) dragged = moved.hit;
  if (selected) selected = dragged;
  show(moved.shown);
  return position.index;
});

// The element tool chosen (its place in the core's list), or null for none.
function elementTool() {
  if (!shown?.plan || toolSelect.value === '') return null;
  const index = Number(toolSelect.value);
  return { index, tool: declarations.tools[index] };
}

async function finishDrawing(points: Pixel[]) {
  const chosen = elementTool();
  paint();
  if (!chosen) return;
  const said = await run(() => core.addElement(chosen.index, flatPixels(points), size()));
  show(said.shown);
  say(said.status || `${chosen.tool.label} added.`);
}

async function removeSelected() {
  const hit = selected;
  if (!hit) return;
  select(null);
  const said = await run(() => core.removeElement(hit, size()));
  show(said.shown);
  say(said.status || `${hit.title} removed.`);
}

// The pressed button's start, and the well (or, with Select, the element) under
// it: the hit test is asked at once and awaited by whatever needs it, so a quick
// click cannot outrun it.
let pressed: { x: number; y: number; hit: Promise<number>; well: number; moved: boolean } | null = null;
let pressedElement: { x: number; y: number; hit: Promise<ElementHit | null>; moved: boolean; released: boolean } | null = null;

canvas.addEventListener('pointerdown', (event) => {
  if (event.button !== 0) return;
  canvas.focus();
  const at = pixelOf(event);
  canvas.setPointerCapture(event.pointerId);
  const chosen = elementTool();
  if (chosen) {
    if (chosen.tool.select) pressedElement = { ...at, hit: core.elementAt(at.x, at.y, size()), moved: false, released: false };
    return;
  }
  const hit = editWells.checked && shown?.plan ? core.wellAt(at.x, at.y, size()) : Promise.resolve(-1);
  pressed = { ...at, hit, well: -1, moved: false };
  void hit.then((well) => { if (pressed && pressed.hit === hit) pressed.well = well; });
});

canvas.addEventListener('pointermove', async (event) => {
  const at = pixelOf(event);
  if (drawing?.drawing) {
    pointer = at;
    paint();
  }
  if (pressedElement) {
    if (!pressedElement.moved && Math.hypot(at.x - pressedElement.x, at.y - pressedElement.y) < 3) return;
    const press = pressedElement;
    const hit = await press.hit;
    if (press.released || !hit) return;
    if (!press.moved) {
      press.moved = true;
      dragged = hit;
      select(hit);
    }
    elementPump.push({ index: 0, x: at.x, y: at.y });
    return;
  }
  if (!pressed) {
    if (!busy) readoutLine.textContent = await core.readout(at.x, at.y, size());
    return;
  }
  const distance = Math.hypot(at.x - pressed.x, at.y - pressed.y);
  if (!pressed.moved && distance < 3) return;
  pressed.moved = true;
  await pressed.hit;
  if (!pressed) return;
  if (pressed.well >= 0) {
    pump.push({ index: pressed.well, x: at.x, y: at.y });
    pump.onIndex = (index) => { if (pressed) pressed.well = index; };
  } else if (shown?.zoomed) {
    const from = { x: pressed.x, y: pressed.y };
    pressed.x = at.x;
    pressed.y = at.y;
    show(await core.panBy(from.x, from.y, size(), at.x - from.x, at.y - from.y));
  }
});

canvas.addEventListener('pointerup', async (event) => {
  if (event.button !== 0) return;
  const at = pixelOf(event);
  const chosen = elementTool();
  if (pressedElement) {
    const press = pressedElement;
    pressedElement = null;
    press.released = true;
    const hit = await press.hit;
    // Moves still waiting for the hit test when the button came up are left
    // out: the drag ends where the button came up.
    if (hit && (press.moved || Math.hypot(at.x - press.x, at.y - press.y) >= 3)) {
      if (!press.moved) {
        dragged = hit;
        select(hit);
      }
      elementPump.push({ index: 0, x: at.x, y: at.y });
      await elementPump.finish();
      dragged = null;
      show(await core.endDrag(size()));
      return say(`${selected?.title ?? 'The element'} moved.`);
    }
    select(hit);
    return say(hit ? `${hit.title} selected: drag a vertex, Delete removes it, double-click edits it.` : '');
  }
  if (chosen && !chosen.tool.select) {
    if (!drawing || drawing.tool !== chosen.tool) drawing = new VertexDrawing(chosen.tool);
    const step = drawing.click(at);
    if (step.kind === 'finish') return finishDrawing(step.points);
    paint();
    return say(`${chosen.tool.label}: click the next vertex; double-click or Enter ends, Escape cancels.`);
  }
  const was = pressed;
  pressed = null;
  if (!was) return;
  was.well = await was.hit;
  if (was.moved && was.well >= 0) {
    // The drag ends where the button came up, whatever moves were still on their way.
    pump.push({ index: was.well, x: at.x, y: at.y });
    await pump.finish();
    show(await core.endDrag(size()));
    return say(`Well ${was.well + 1} moved.`);
  }
  if (was.moved) return;
  if (event.ctrlKey || pathlineMode.checked) {
    const said = await run(() => core.clickPathline(at.x, at.y, size(), event.shiftKey));
    show(said.shown);
    return say(said.status);
  }
  if (editWells.checked && shown?.plan && was.well < 0) {
    const said = await run(() => core.addWellAt(at.x, at.y, size()));
    show(said.shown);
    say(said.status || 'Well added; Calculate draws its flow net.');
  }
});

canvas.addEventListener('dblclick', async (event) => {
  const chosen = elementTool();
  if (chosen) {
    if (drawing?.drawing) {
      const step = drawing.doubleClick();
      if (step.kind === 'finish') await finishDrawing(step.points);
    } else if (chosen.tool.select) {
      const at = pixelOf(event);
      const hit = await core.elementAt(at.x, at.y, size());
      if (hit) await openProperties(hit);
    }
    return;
  }
  if (!editWells.checked || !shown?.plan) return;
  const at = pixelOf(event);
  const index = await core.wellAt(at.x, at.y, size());
  if (index < 0) return;
  const text = prompt(`Rate of well ${index + 1} (m³/day)`, String(shown.wells[index]?.rate ?? ''));
  if (text === null) return;
  const said = await core.setWellRate(index, text, size());
  show(said.shown);
  say(said.status || `Well ${index + 1}: rate ${text}.`);
});

canvas.addEventListener('contextmenu', async (event) => {
  if (!editWells.checked || !shown?.plan) return;
  event.preventDefault();
  const at = pixelOf(event);
  const index = await core.wellAt(at.x, at.y, size());
  if (index < 0) return;
  show(await core.removeWell(index, size()));
  say(`Well ${index + 1} removed.`);
});

canvas.addEventListener('wheel', async (event) => {
  event.preventDefault();
  const at = pixelOf(event);
  show(await core.zoomAt(at.x, at.y, size(), event.deltaY < 0 ? 1.25 : 0.8));
}, { passive: false });

canvas.addEventListener('keydown', async (event) => {
  const drawn = drawing?.key(event.key);
  if (drawn) {
    event.preventDefault();
    if (drawn.kind === 'finish') return finishDrawing(drawn.points);
    paint();
    return say('Drawing cancelled.');
  }
  if ((event.key === 'Delete' || event.key === 'Backspace') && selected) {
    event.preventDefault();
    return removeSelected();
  }
  if (event.key === 'Escape' && selected) return select(null);
  const middle = { x: canvas.width / 2, y: canvas.height / 2 };
  const step = Math.round(canvas.width / 10);
  const pans: Record<string, [number, number]> = {
    ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step],
  };
  if (event.key in pans) {
    event.preventDefault();
    const [dx, dy] = pans[event.key];
    show(await core.panBy(middle.x, middle.y, size(), dx, dy));
  } else if (event.key === '+' || event.key === '=') {
    show(await core.zoomAt(middle.x, middle.y, size(), 1.25));
  } else if (event.key === '-') {
    show(await core.zoomAt(middle.x, middle.y, size(), 0.8));
  } else if (event.key === '0') {
    show(await core.showWholeDomain(size()));
  }
});

document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    void calculate();
    return;
  }
  // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo the problem's edits; in a text
  // field they stay the field's own.
  const target = event.target as HTMLInputElement | null;
  const typing = target?.tagName === 'TEXTAREA' || (target?.tagName === 'INPUT' && !['checkbox', 'radio', 'button'].includes(target.type));
  if (!(event.ctrlKey || event.metaKey) || typing) return;
  const key = event.key.toLowerCase();
  if (key === 'z' || key === 'y') {
    event.preventDefault();
    void undoOrRedo(key === 'y' || event.shiftKey);
  }
});

// --- start -----------------------------------------------------------------

function wire(id: string, action: () => unknown) {
  $(id).addEventListener('click', () => void action());
}

async function start() {
  declarations = JSON.parse(await core.start()) as Declarations;
  for (const kind of declarations.kinds) {
    const option = element('option', { value: String(kind.storedType), textContent: kind.title });
    option.title = kind.choiceHelp;
    kindSelect.append(option);
  }
  kindSelect.addEventListener('change', async () => {
    show(await core.chooseProblemType(Number(kindSelect.value), size()));
    say('Problem type chosen; Parameters… edits it, Calculate draws it.');
  });
  wire('input-button', openParameters);
  wire('undo-button', () => undoOrRedo(false));
  wire('redo-button', () => undoOrRedo(true));
  for (const name of ['annotations', 'scale', 'display', 'contours', 'pathlines'] as const)
    wire(`${name}-button`, () => openSettings(name));
  declarations.tools.forEach((tool, index) => {
    const option = element('option', { value: String(index), textContent: tool.label });
    option.title = tool.help;
    toolSelect.append(option);
  });
  toolSelect.addEventListener('change', () => {
    drawing = null;
    select(null);
    const chosen = elementTool();
    if (chosen) say(chosen.tool.help);
    else if (toolSelect.value !== '') say('Elements are drawn on the plan.');
  });
  wire('calculate-button', calculate);
  wire('clear-pathlines', async () => show(await core.clearPathlines(size())));
  wire('zones-button', openCaptureZones);
  wire('budget-button', showBudget);
  wire('fit-button', async () => show(await core.showWholeDomain(size())));
  wire('open-button', () => $('open-file').click());
  $<HTMLInputElement>('open-file').addEventListener('change', async (event) => {
    const file = (event.target as HTMLInputElement).files?.[0];
    if (file) await openBytes(new Uint8Array(await file.arrayBuffer()), file.name);
    (event.target as HTMLInputElement).value = '';
  });
  wire('save-button', save);
  wire('png-button', () => exportPicture('png'));
  wire('svg-button', () => exportPicture('svg'));
  wire('report-button', async () => download(`${documentName}.rep`, await core.report(), 'text/plain'));
  wire('link-button', copyLink);
  new ResizeObserver(resize).observe(canvas);
  resize();
  show(await core.show(size()));
  await loadExamples();
  await openLink();
  if (!location.hash) say('Ready: Calculate draws the flow net of the problem.');
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register(new URL('./offline.js', document.baseURI)).catch(() => undefined);
  }
}

// What the end-to-end tests read and drive; the page itself does not use it.
Object.assign(window, {
  quorlanTest: {
    core,
    size,
    items: () => items,
    shown: () => shown,
    status: () => statusLine.textContent,
    setStatus: say,
    openBytes,
    exportedSvg,
    show,
    ready: start(),
  },
});
