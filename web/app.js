// The page: an item form, the attribute list, the record view, socketing
// and own catalogues over the core's C API. The item being edited is a
// description with the keys `relicsmith-cli create` reads; every change
// redraws what depends on it from the core's replies.
import { loadCore } from './core.js';
import { texts, pickLanguage } from './i18n.js';

const $ = (selector) => document.querySelector(selector);
const LIST_KEYS = {
  'low_quality.txt': 'lowQuality', 'magic_prefix.txt': 'magicPrefix', 'magic_suffix.txt': 'magicSuffix',
  'rare_prefix.txt': 'rarePrefix', 'rare_suffix.txt': 'rareSuffix', 'unique.txt': 'unique',
};
const LIST_KIND_FILES = { 3: 'skills.txt', 4: 'skill_tabs.txt', 8: 'times_of_day.txt' };
const FLAGS = ['identified', 'starter', 'ethereal', 'picture', 'socketed', 'addGems', 'defenseEnabled',
  'durabilityEnabled', 'quantityEnabled', 'addName'];
const NUMBERS = [
  ['sockets', 'socketed'], ['gems', 'addGems'], ['defense', 'defenseEnabled'],
  ['durability', 'durabilityEnabled'], ['maxDurability', 'durabilityEnabled'], ['quantity', 'quantityEnabled'],
];
const CATALOGUE_FILES = ['TypeID.txt', 'Properties.txt', 'skills.txt', 'skill_tabs.txt', 'times_of_day.txt'];
const STORAGE = 'relicsmith.catalogue.';
const MAX_GEMS = 7;

let core;
let catalogues;
let maxName = 49;        // the longest personal name, as the core says
let lang = 'en';
let description = emptyDescription();
let editing = null;      // index of the attribute being edited in place
let selectedField = null;
let lastRecord = null;
const socket = { base: null, gems: [] };

const t = (key, ...args) => {
  const text = texts[lang][key] ?? texts.en[key];
  return typeof text === 'function' ? text(...args) : text;
};

function emptyDescription() {
  return {
    type: '', identified: true, starter: false, ethereal: false, socketed: false, addName: false, addGems: false,
    picture: false, defenseEnabled: false, durabilityEnabled: false, quantityEnabled: false,
    sockets: 0, gems: 0, defense: 0, durability: 0, maxDurability: 0, quantity: 0, quality: 2, attributes: [],
    lowQuality: 0, magicPrefix: 0, magicSuffix: 0, rarePrefix: 0, rareSuffix: 0, unique: 0, name: '',
  };
}

// What `create` is given: the description without the name when the item is
// not personalized.
function descriptionForSave() {
  const result = { ...description };
  if (!result.addName) delete result.name;
  return result;
}

function setStatus(text, isError = false) {
  const status = $('#status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function seedValue() {
  const text = $('#seed').value.trim();
  if (text === '') return Math.floor(Date.now() / 1000) >>> 0;
  const value = Number(text);
  return Number.isInteger(value) && value >= 0 && value <= 0xFFFFFFFF ? value : null;
}

async function readFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// --- texts -----------------------------------------------------------------

// The page's fixed texts in the language chosen.
function applyTexts() {
  document.documentElement.lang = lang;
  $('#language').value = lang;
  for (const element of document.querySelectorAll('[data-t]')) element.textContent = t(element.dataset.t);
  for (const element of document.querySelectorAll('[data-tp]')) element.placeholder = t(element.dataset.tp);
}

function applyLanguage() {
  applyTexts();
  renderNameLists();
  renderParams();
  renderAttributeList();
  renderNameRule();
  renderCatalogueState();
  renderSocket();
  refresh();
}

// --- the type tree ----------------------------------------------------------

// The tree has hundreds of entries: a branch's rows are made when it is first
// opened. A filter asks the core which nodes to show, so the page finds what
// the desktop tree finds (the label holds the text, in any case; a matching
// category shows all its entries).
let typePaths = new Map();   // type code → the nodes from the top down to its first entry
let typeSearch = null;       // {matches, paths} of the filter typed, null for none
let selectedTypeButton = null;
const branchFillers = new WeakMap();

function indexTypes(nodes, above = []) {
  for (const node of nodes) {
    if (node.children) indexTypes(node.children, [...above, node]);
    else if (!typePaths.has(node.code)) typePaths.set(node.code, [...above, node]);
  }
}

function renderTypeTree() {
  typePaths = new Map();
  indexTypes(catalogues.types);
  filterTypeTree();
}

function filterTypeTree() {
  const text = $('#type-filter').value;
  if (text === '') {
    typeSearch = null;
  } else {
    const found = core.searchTypes(text);
    typeSearch = { matches: new Set(found.matches), paths: new Set(found.paths) };
  }
  selectedTypeButton = null;
  $('#type-tree').replaceChildren(typeList(catalogues.types, typeSearch));
  markSelectedType();
}

function typeList(nodes, search) {
  const list = document.createElement('ul');
  list.setAttribute('role', 'group');
  for (const node of nodes) {
    if (search && !search.matches.has(node.id) && !search.paths.has(node.id)) continue;
    const item = document.createElement('li');
    item.dataset.id = node.id;
    if (node.children) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = node.label;
      details.append(summary);
      // Below a category that matches itself, every entry shows.
      const below = search && !search.matches.has(node.id) ? search : null;
      const fill = () => {
        if (branchFillers.get(details) === null) return;
        branchFillers.set(details, null);
        details.append(typeList(node.children, below));
      };
      branchFillers.set(details, fill);
      details.addEventListener('toggle', () => { if (details.open) fill(); });
      if (search?.paths.has(node.id)) {
        fill();
        details.open = true;
      }
      item.append(details);
    } else {
      const button = document.createElement('button');
      button.type = 'button';
      button.setAttribute('role', 'treeitem');
      button.setAttribute('aria-selected', 'false');
      button.dataset.code = node.code;
      const code = document.createElement('span');
      code.className = 'code';
      code.textContent = node.code;
      button.append(node.name || node.label, code);
      button.addEventListener('click', () => {
        description.type = node.code;
        $('#type-code').value = node.code;
        markSelectedType();
        refresh();
      });
      item.append(button);
    }
    list.append(item);
  }
  return list;
}

// Marks the first entry of the chosen type, opening the branches above it
// (those the filter shows), and names the type beside the code.
function markSelectedType() {
  selectedTypeButton?.setAttribute('aria-selected', 'false');
  selectedTypeButton = null;
  const path = typePaths.get(description.type);
  $('#type-name').textContent = path ? path.at(-1).name || path.at(-1).label : '';
  let holder = $('#type-tree');
  for (const node of path ?? []) {
    const item = holder.querySelector(`:scope > ul > li[data-id="${node.id}"]`);
    if (!item) return;
    if (!node.children) {
      selectedTypeButton = item.firstElementChild;
      selectedTypeButton.setAttribute('aria-selected', 'true');
      return;
    }
    holder = item.firstElementChild;
    branchFillers.get(holder)?.();
    holder.open = true;
  }
}

// --- flags, numbers, quality and names ------------------------------------

function showForm() {
  for (const flag of FLAGS) $(`#f-${flag}`).checked = Boolean(description[flag]);
  for (const [key, gate] of NUMBERS) {
    $(`#n-${key}`).value = description[key] ?? 0;
    $(`#n-${key}`).disabled = !description[gate];
  }
  $('#type-code').value = description.type;
  $('#quality').value = String(description.quality - 1);
  $('#name').value = description.name ?? '';
  $('#name').disabled = !description.addName;
  markSelectedType();
  renderNameLists();
  renderNameRule();
  renderAttributeList();
}

function renderQualities() {
  const select = $('#quality');
  select.replaceChildren(...catalogues.qualities.map((quality, index) => new Option(quality.name, String(index))));
  select.value = String(description.quality - 1);
}

// A list's rows with a filter box above them: typing narrows the rows to
// those holding the text (in any case) or whose row number it is, and Arrow
// Down moves on to the rows. Each option's value is its row; rows with the
// same text are told apart by their row numbers. `selected` tells the row
// chosen before the list is drawn; `size` 1 makes a drop-down.
function filterableList({ id, label, rows, selected, size, onChange, onFilter }) {
  const filter = document.createElement('input');
  filter.type = 'search';
  filter.id = `${id}-filter`;
  filter.autocomplete = 'off';
  filter.placeholder = t('filterRows');
  filter.setAttribute('aria-label', `${label} ${t('filterRows')}`);
  const select = document.createElement('select');
  select.id = id;
  select.size = size;
  select.setAttribute('aria-label', label);
  const firstRow = new Map();
  rows.forEach((row, index) => { if (!firstRow.has(row)) firstRow.set(row, index); });
  const fill = () => {
    const text = filter.value.trim().toLowerCase();
    const options = [];
    // The row chosen in the list stays chosen while it matches.
    const current = select.selectedIndex >= 0 ? Number(select.value) : selected();
    rows.forEach((row, index) => {
      if (text !== '' && !row.toLowerCase().includes(text) && String(index) !== text) return;
      let caption = `${row === '' ? t('emptyRow') : row} · ${t('row')} ${index}`;
      const first = firstRow.get(row);
      if (first !== index && row !== '') caption += ` (${t('sameAs')} ${first})`;
      const option = new Option(caption, String(index));
      option.selected = index === current;
      options.push(option);
    });
    select.replaceChildren(...options);
  };
  filter.addEventListener('input', () => {
    fill();
    onFilter?.();
  });
  filter.addEventListener('keydown', (event) => {
    if (event.key === 'ArrowDown' && select.options.length > 0) {
      event.preventDefault();
      select.focus();
    }
  });
  select.addEventListener('change', () => onChange(Number(select.value)));
  fill();
  return { filter, select };
}

// The lists the quality shows, each with a filter.
function renderNameLists() {
  const holder = $('#name-lists');
  if (!catalogues) return;
  const quality = catalogues.qualities[description.quality - 1];
  holder.replaceChildren();
  for (const file of quality?.lists ?? []) {
    const key = LIST_KEYS[file];
    const block = document.createElement('div');
    block.className = 'name-list';
    const label = document.createElement('label');
    label.textContent = t('lists')[key];
    label.htmlFor = `list-${key}`;
    const { filter, select } = filterableList({
      id: `list-${key}`, label: label.textContent, rows: listRows(file), size: 5,
      selected: () => description[key],
      onChange: (row) => {
        description[key] = row;
        refresh();
      },
    });
    block.append(label, filter, select);
    holder.append(block);
  }
}

function renderNameRule() {
  const max = maxName;
  const name = $('#name').value;
  const characters = [...name];
  let text = t('nameRule', characters.length, max);
  let bad = false;
  const index = characters.findIndex((ch) => ch.codePointAt(0) < 32 || ch.codePointAt(0) > 126);
  if (index >= 0) {
    text = t('nameBad', characters[index], index + 1);
    bad = true;
  } else if (characters.length > max) {
    text = t('nameLong', max);
    bad = true;
  }
  const rule = $('#name-rule');
  rule.textContent = text;
  rule.classList.toggle('warning', bad);
}

// --- attributes -------------------------------------------------------------

function renderCatalogueList() {
  const filter = $('#attribute-filter').value.trim().toLowerCase();
  const select = $('#catalogue');
  const previous = select.value;
  const options = [];
  for (const row of catalogues.attributes) {
    if (filter !== '' && !`${row.name} ${row.code}`.toLowerCase().includes(filter)) continue;
    options.push(new Option(`${row.name} (${row.code})`, String(row.row)));
  }
  select.replaceChildren(...options);
  if (previous && options.some((option) => option.value === previous)) select.value = previous;
}

function selectedRow() {
  const value = $('#catalogue').value;
  return value === '' ? null : catalogues.attributes[Number(value)];
}

// One input per parameter: a number with its range, or the row of a list.
function renderParams(values = null) {
  const holder = $('#params');
  if (!catalogues) return;
  const row = selectedRow();
  holder.replaceChildren();
  if (!row) return;
  row.params.forEach((param, index) => {
    const line = document.createElement('label');
    line.className = 'param';
    const caption = document.createElement('span');
    caption.textContent = param.label || t('paramN', index);
    line.append(caption);
    const listFile = LIST_KIND_FILES[param.kind];
    let input;
    if (listFile) {
      // A drop-down with a filter: typing picks the first row that matches.
      const chosen = values?.[index] ?? 0;
      const { filter, select } = filterableList({
        id: `param-${index}`, label: caption.textContent, rows: listRows(listFile), size: 1,
        selected: () => chosen, onChange: previewAttribute, onFilter: previewAttribute,
      });
      input = select;
      const inputs = document.createElement('span');
      inputs.className = 'inputs';
      inputs.append(filter, select);
      line.append(inputs);
    } else {
      input = document.createElement('input');
      input.type = 'number';
      input.min = String(param.low);
      input.max = String(param.high);
      input.value = String(values?.[index] ?? param.low);
      const range = document.createElement('span');
      range.className = 'range';
      range.textContent = `${param.low} – ${param.high}`;
      line.append(input, range);
    }
    input.id = `param-${index}`;
    if (!listFile) input.addEventListener('input', previewAttribute);
    holder.append(line);
  });
  previewAttribute();
}

function attributeEntry() {
  const row = selectedRow();
  if (!row) return null;
  const params = row.params.map((param, index) => {
    const input = $(`#param-${index}`);
    return input.value === '' ? 0 : Number(input.value);
  });
  return { code: row.code, params };
}

function previewAttribute() {
  const entry = attributeEntry();
  const line = $('#attribute-line');
  if (!entry) {
    line.textContent = '';
    return;
  }
  const reply = core.attribute(entry);
  line.textContent = reply.error ?? `${reply.line} (${reply.bits} bits)`;
  line.classList.toggle('warning', Boolean(reply.error));
}

function addAttribute() {
  const entry = attributeEntry();
  if (!entry) return;
  const reply = core.attribute(entry);
  if (reply.error) {
    setStatus(reply.error, true);
    return;
  }
  if (editing !== null) {
    description.attributes[editing] = entry;
    stopEditing();
  } else {
    description.attributes.push(entry);
  }
  renderAttributeList();
  refresh();
}

function stopEditing() {
  editing = null;
  $('#attribute-add').textContent = t('add');
  $('#attribute-cancel').hidden = true;
}

function editAttribute(index) {
  const entry = description.attributes[index];
  if (typeof entry !== 'object') return;
  const row = catalogues.attributes.find((candidate) => candidate.code === entry.code);
  if (!row) return;
  $('#attribute-filter').value = '';
  renderCatalogueList();
  $('#catalogue').value = String(row.row);
  renderParams(entry.params);
  editing = index;
  $('#attribute-add').textContent = t('replace');
  $('#attribute-cancel').hidden = false;
  renderAttributeList();
  $('#param-0')?.focus();
}

function renderAttributeList() {
  const list = $('#attribute-list');
  const lines = lastRecord?.lines ?? [];
  const leftOut = lastRecord?.leftOut ?? 0;
  list.replaceChildren();
  description.attributes.forEach((entry, index) => {
    const item = document.createElement('li');
    item.classList.toggle('left-out', index >= description.attributes.length - leftOut);
    item.classList.toggle('editing', index === editing);
    const text = document.createElement('span');
    text.className = 'text';
    text.textContent = lines[index] ?? (typeof entry === 'string' ? entry : entry.code);
    item.append(text);
    const button = (label, symbol, action, disabled = false) => {
      const element = document.createElement('button');
      element.type = 'button';
      element.textContent = symbol;
      element.title = label;
      element.setAttribute('aria-label', `${label}: ${text.textContent}`);
      element.disabled = disabled;
      element.addEventListener('click', action);
      item.append(element);
    };
    button(t('edit'), '✎', () => editAttribute(index), typeof entry !== 'object');
    button(t('up'), '↑', () => moveAttribute(index, -1), index === 0);
    button(t('down'), '↓', () => moveAttribute(index, 1), index === description.attributes.length - 1);
    button(t('remove'), '✕', () => removeAttribute(index));
    list.append(item);
  });
}

function moveAttribute(index, step) {
  const target = index + step;
  const list = description.attributes;
  [list[index], list[target]] = [list[target], list[index]];
  if (editing === index) editing = target;
  else if (editing === target) editing = index;
  refresh();
  document.querySelectorAll('#attribute-list li')[target]?.querySelectorAll('button')[step < 0 ? 1 : 2]?.focus();
}

function removeAttribute(index) {
  description.attributes.splice(index, 1);
  if (editing === index) stopEditing();
  else if (editing !== null && editing > index) editing -= 1;
  refresh();
}

// --- the record view --------------------------------------------------------

function refresh() {
  if (!core) return;
  // Before a type or an attribute is chosen there is no record to show; the
  // core is first asked when there is (which keeps it off the page's start).
  const empty = description.type === '' && description.attributes.length === 0;
  lastRecord = empty ? { lines: [], budget: 8192 } : core.recordView(descriptionForSave());
  renderAttributeList();
  renderRecord();
  if (opened) renderOpened();
}

function renderRecord() {
  const record = lastRecord;
  const refusal = $('#record-refusal');
  // Before a type is chosen there is nothing to refuse yet: say what comes first.
  const noType = description.type === '';
  refusal.hidden = !(noType || record.error || record.refusal);
  refusal.textContent = noType ? t('noType') : record.error ?? record.refusal ?? '';
  refusal.classList.toggle('warning', !noType);
  refusal.classList.toggle('hint', noType);
  const body = $('#record-table tbody');
  body.replaceChildren();
  $('#record-section .table-wrap').hidden = !record.rows?.length;
  (record.rows ?? []).forEach((row, index) => {
    const line = document.createElement('tr');
    line.tabIndex = 0;
    line.setAttribute('aria-selected', String(index === selectedField));
    for (const value of [row.firstBit, row.width, row.field, row.value, row.meaning]) {
      const cell = document.createElement('td');
      cell.textContent = value;
      line.append(cell);
    }
    const select = () => {
      selectedField = index;
      for (const other of body.children) other.setAttribute('aria-selected', 'false');
      line.setAttribute('aria-selected', 'true');
      renderBytes();
    };
    line.addEventListener('click', select);
    line.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        select();
      } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const next = event.key === 'ArrowDown' ? line.nextElementSibling : line.previousElementSibling;
        next?.focus();
        next?.click();
      }
    });
    body.append(line);
  });
  renderBytes();
  const used = record.recordBits ?? 0;
  const meter = $('#budget-meter');
  meter.value = used;
  // Amber from 80 % of the budget, red from 90 % and whenever a save would
  // leave an attribute out.
  const over = (record.leftOut ?? 0) > 0;
  meter.low = over ? 1 : 6554;
  meter.high = over ? 1 : 7373;
  $('#budget-text').textContent = t('budget', used, record.budget ?? 8192);
  const warning = $('#budget-warning');
  const leftOut = record.leftOut ?? 0;
  warning.hidden = leftOut === 0;
  if (leftOut > 0) {
    const lines = (record.lines ?? []).slice(-leftOut);
    warning.textContent = `${record.message}\n${t('leftOut', lines)}`;
  }
}

function renderBytes() {
  const record = lastRecord;
  const bytes = record?.bytes ?? '';
  const holder = $('#record-bytes');
  holder.replaceChildren();
  const row = record?.rows?.[selectedField];
  for (let i = 0; i < bytes.length / 2; ++i) {
    const text = bytes.substr(i * 2, 2) + (i % 16 === 15 ? '\n' : ' ');
    if (row && i >= row.firstByte && i < row.endByte) {
      const mark = document.createElement('mark');
      mark.textContent = text;
      holder.append(mark);
    } else {
      holder.append(text);
    }
  }
}

// --- save and open ----------------------------------------------------------

function save() {
  const seed = seedValue();
  if (seed === null) {
    setStatus(`${t('seed')}: 0 – 4294967295`, true);
    $('#seed').focus();
    return;
  }
  const result = core.create(descriptionForSave(), seed);
  if (result.error || result.refusal) {
    setStatus(result.error ?? result.refusal, true);
    return;
  }
  download(result.bytes, result.fileName);
  setStatus([t('saved', result.fileName), ...result.messages].join('\n'), result.messages.length > 0);
}

// The file last opened, kept to read it again in another layout: its name,
// bytes, every layout its record fits (the one first shown first) and the
// item as read, to tell whether it has been edited since.
let opened = null;

async function openFile(file) {
  const bytes = await readFile(file);
  const result = core.inspect(bytes);
  if (result.error || !result.item) {
    setStatus(`${file.name}: ${result.error}`, true);
    return;
  }
  const layouts = [{ numbers: result.layout.numbers, text: result.layoutWords.shown }];
  result.layout.alsoReadsAs.forEach((numbers, index) =>
    layouts.push({ numbers, text: result.layoutWords.alsoReadsAs[index] }));
  opened = { name: file.name, bytes, layouts };
  showOpened(result);
}

// Reads the opened file again with the numbers of another layout it fits.
function switchLayout(numbers) {
  if (!opened || !layoutSwitchable()) return;
  const result = core.inspect(opened.bytes, numbers);
  if (result.error || !result.item) {
    setStatus(`${opened.name}: ${result.error}`, true);
    return;
  }
  showOpened(result);
}

function showOpened(result) {
  description = { ...emptyDescription(), ...result.item };
  // As the desktop form opens it: gems found behind the item are not in the
  // form, so a save without them writes a count that matches.
  if (result.gems.length > 0) {
    description.gems = Math.max(0, description.gems - result.gems.length);
    description.addGems = description.gems !== 0;
  }
  opened.item = JSON.stringify(description);
  opened.shown = JSON.stringify(result.layout.numbers);
  opened.description = result.layoutWords.description;
  stopEditing();
  selectedField = null;
  showForm();
  const warnings = result.warnings ?? [];
  opened.warnings = warnings;
  opened.gemsBehind = result.gems.length;
  opened.notes = result.notes;
  refresh();
  renderOpened();
  $('#open-section').scrollIntoView?.({ block: 'nearest' });
  // The warnings stand in the opened file's panel, above the item.
  setStatus(t('opened', opened.name));
}

// The item can be read another way while it is as it was read.
function layoutSwitchable() {
  return opened !== null && opened.layouts.length > 1 && JSON.stringify(description) === opened.item;
}

// What the last opening said: warnings first, the layout taken and why, the
// layouts to switch to, and the reader's notes.
function renderOpened() {
  const section = $('#open-section');
  section.hidden = opened === null;
  if (!opened) return;
  $('#open-name').textContent = opened.name;
  const warnings = $('#open-warnings');
  warnings.hidden = opened.warnings.length === 0;
  warnings.textContent = opened.warnings.join('\n');
  $('#open-layout').textContent = opened.description;
  const choice = $('#layout-choice');
  choice.hidden = opened.layouts.length < 2;
  const switchable = layoutSwitchable();
  const holder = $('#layout-options');
  const hadFocus = holder.contains(document.activeElement);
  holder.replaceChildren();
  opened.layouts.forEach((layout, index) => {
    const label = document.createElement('label');
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = 'layout';
    radio.id = `layout-${index}`;
    radio.checked = JSON.stringify(layout.numbers) === opened.shown;
    radio.disabled = !switchable;
    radio.addEventListener('change', () => switchLayout(layout.numbers));
    label.append(radio, ` ${layout.text}`);
    if (index === 0) label.append(` ${t('firstShown')}`);
    holder.append(label);
  });
  if (hadFocus) holder.querySelector('input:checked')?.focus();
  $('#layout-hint').textContent = switchable ? t('layoutHint') : t('layoutEdited');
  const notes = $('#open-notes');
  notes.replaceChildren();
  const lines = [];
  if (opened.gemsBehind > 0) lines.push(t('gemsBehind', opened.gemsBehind));
  if (opened.notes.length > 0) lines.push(t('layouts'), ...opened.notes);
  for (const line of lines) {
    const item = document.createElement('li');
    item.textContent = line;
    notes.append(item);
  }
}

// --- socketing --------------------------------------------------------------

function renderSocket() {
  $('#socket-base-name').textContent = socket.base ? socket.base.name : t('noBaseYet');
  $('#socket-count').textContent = t('gemCount', socket.gems.length);
  const list = $('#socket-gem-list');
  list.replaceChildren();
  socket.gems.forEach((gem, index) => {
    const item = document.createElement('li');
    item.append(gem.name, ' ');
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = '✕';
    remove.setAttribute('aria-label', `${t('remove')}: ${gem.name}`);
    remove.addEventListener('click', () => {
      socket.gems.splice(index, 1);
      renderSocket();
    });
    item.append(remove);
    list.append(item);
  });
}

async function addSocketFiles(files, asBase) {
  const message = $('#socket-message');
  message.textContent = '';
  for (const file of files) {
    const entry = { name: file.name, bytes: await readFile(file) };
    if (asBase || !socket.base) {
      socket.base = entry;
      asBase = false;
    } else if (socket.gems.length < MAX_GEMS) {
      socket.gems.push(entry);
    } else {
      // The socketing window refuses an eighth gem; the core says so in its words.
      const result = core.socket(socket.base.bytes, [...socket.gems, entry].map((gem) => gem.bytes), 0);
      message.textContent = `${entry.name}: ${result.refusal ?? result.error ?? ''}`;
      break;
    }
  }
  renderSocket();
}

function socketAndDownload() {
  const message = $('#socket-message');
  if (!socket.base) {
    message.textContent = t('noBase');
    return;
  }
  const seed = seedValue();
  if (seed === null) {
    message.textContent = `${t('seed')}: 0 – 4294967295`;
    return;
  }
  const result = core.socket(socket.base.bytes, socket.gems.map((gem) => gem.bytes), seed);
  if (result.error || result.refusal) {
    // The refusal is the socketing window's own message; the step says
    // which file it came from.
    const source = result.step === 0 ? socket.base.name : socket.gems[result.step - 1]?.name;
    message.textContent = source ? `${source}: ${result.error ?? result.refusal}` : result.error ?? result.refusal;
    return;
  }
  download(result.bytes, result.fileName);
  message.textContent = '';
  setStatus(t('socketed', result.fileName));
}

// --- own catalogues ---------------------------------------------------------

function toBase64(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function fromBase64(text) {
  return Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
}

// A name or skill list's rows, asked of the core the first time they are shown.
const listCache = new Map();
function listRows(file) {
  if (!listCache.has(file)) listCache.set(file, core.list(file).rows ?? []);
  return listCache.get(file);
}

function useCatalogueReply(reply) {
  catalogues = reply;
  listCache.clear();
  renderTypeTree();
  renderQualities();
  renderCatalogueList();
  renderParams();
  renderNameLists();
  renderCatalogueState();
  refresh();
}

function renderCatalogueState(extra = []) {
  if (!catalogues) return;
  $('#catalogue-own').textContent = catalogues.own.length > 0 ? t('ownFiles', catalogues.own.join(', ')) : t('builtIn');
  const list = $('#catalogue-messages');
  list.replaceChildren();
  for (const message of [...extra, ...catalogues.messages]) {
    const item = document.createElement('li');
    item.textContent = message;
    list.append(item);
  }
}

async function loadCatalogueFiles(files) {
  const refused = [];
  let reply = null;
  for (const file of files) {
    if (!CATALOGUE_FILES.includes(file.name)) {
      refused.push(t('notCatalogue', file.name));
      continue;
    }
    const bytes = await readFile(file);
    try {
      localStorage.setItem(STORAGE + file.name, toBase64(bytes));
    } catch {
      // The file is used for this visit even when the storage is full.
    }
    reply = core.setCatalogueFile(file.name, bytes);
  }
  if (reply) useCatalogueReply(reply);
  renderCatalogueState(refused);
}

function resetCatalogues() {
  let reply = null;
  for (const name of CATALOGUE_FILES) {
    localStorage.removeItem(STORAGE + name);
    reply = core.setCatalogueFile(name, null);
  }
  useCatalogueReply(reply);
}

function restoreCatalogues() {
  let reply = null;
  for (const name of CATALOGUE_FILES) {
    const stored = localStorage.getItem(STORAGE + name);
    if (stored !== null) reply = core.setCatalogueFile(name, fromBase64(stored));
  }
  return reply ?? core.catalogues();
}

// --- wiring -----------------------------------------------------------------

function wire() {
  $('#language').addEventListener('change', () => {
    lang = $('#language').value;
    localStorage.setItem('relicsmith.language', lang);
    applyLanguage();
  });
  $('#type-filter').addEventListener('input', filterTypeTree);
  $('#type-code').addEventListener('input', () => {
    description.type = $('#type-code').value;
    markSelectedType();
    refresh();
  });
  for (const flag of FLAGS) {
    $(`#f-${flag}`).addEventListener('change', () => {
      description[flag] = $(`#f-${flag}`).checked;
      for (const [key, gate] of NUMBERS) $(`#n-${key}`).disabled = !description[gate];
      $('#name').disabled = !description.addName;
      refresh();
    });
  }
  for (const [key] of NUMBERS) {
    $(`#n-${key}`).addEventListener('input', () => {
      const value = Number($(`#n-${key}`).value);
      description[key] = Number.isInteger(value) ? value : 0;
      refresh();
    });
  }
  $('#quality').addEventListener('change', () => {
    description.quality = Number($('#quality').value) + 1;
    renderNameLists();
    refresh();
  });
  $('#name').addEventListener('input', () => {
    description.name = $('#name').value;
    renderNameRule();
    refresh();
  });
  $('#attribute-filter').addEventListener('input', () => {
    renderCatalogueList();
    renderParams();
  });
  $('#catalogue').addEventListener('change', () => renderParams());
  $('#attribute-add').addEventListener('click', addAttribute);
  $('#attribute-cancel').addEventListener('click', () => {
    stopEditing();
    renderAttributeList();
  });
  $('#attribute-clear').addEventListener('click', () => {
    description.attributes = [];
    stopEditing();
    refresh();
  });
  $('#save').addEventListener('click', save);
  $('#open-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (file) await openFile(file);
    event.target.value = '';
  });
  $('#socket-base').addEventListener('change', async (event) => {
    await addSocketFiles([...event.target.files], true);
    event.target.value = '';
  });
  $('#socket-gems').addEventListener('change', async (event) => {
    await addSocketFiles([...event.target.files], false);
    event.target.value = '';
  });
  $('#socket-save').addEventListener('click', socketAndDownload);
  $('#catalogue-files').addEventListener('change', async (event) => {
    await loadCatalogueFiles([...event.target.files]);
    event.target.value = '';
  });
  $('#catalogue-reset').addEventListener('click', resetCatalogues);

  // Files dropped on the socketing panel go there; anywhere else one opens.
  const hint = $('#drop-hint');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    hint.hidden = false;
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) hint.hidden = true;
  });
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    hint.hidden = true;
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length === 0) return;
    if (event.target.closest?.('#socket-section')) await addSocketFiles(files, false);
    else if (event.target.closest?.('#catalogue-section')) await loadCatalogueFiles(files);
    else await openFile(files[0]);
  });
}

async function start() {
  lang = pickLanguage(localStorage.getItem('relicsmith.language'), navigator.languages);
  applyTexts();
  core = await loadCore();
  performance.mark('relicsmith-core');
  const version = core.version();
  $('#version').textContent = version.version;
  maxName = version.maxName;
  wire();
  catalogues = restoreCatalogues();
  performance.mark('relicsmith-catalogues');
  renderTypeTree();
  renderQualities();
  renderCatalogueList();
  showForm();
  renderCatalogueState();
  renderSocket();
  refresh();
  $('#loading').hidden = true;
  $('#main').hidden = false;
  window.relicsmithReadyAt = performance.now();
  document.body.dataset.ready = 'true';
}

start().catch((error) => {
  setStatus(String(error), true);
});
