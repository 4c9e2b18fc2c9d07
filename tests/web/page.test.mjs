// The page in Debian's headless Chromium, driven as a player uses it: make
// an item, download it, open it again, socket gems, watch the budget, load
// own catalogues, switch the language. Downloads are compared byte for byte
// with relicsmith-cli given the same description and seed.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, root, runCli, scratch, serve, shots } from './support.mjs';

let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
  mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage({ width = 1280, height = 900 } = {}) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width, height });
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready=true]');
  page.errors = errors;
  return page;
}

async function chooseType(page, filter, code) {
  await page.fill('#type-filter', filter);
  await page.click(`#type-tree button[data-code="${code}"]`);
}

async function addAttribute(page, code, params) {
  await page.fill('#attribute-filter', code);
  const value = await page.$eval('#catalogue', (select, wanted) =>
    [...select.options].find((option) => option.text.endsWith(`(${wanted})`)).value, code);
  await page.selectOption('#catalogue', value);
  for (const [index, param] of params.entries()) {
    const selector = `#param-${index}`;
    if (await page.$eval(selector, (element) => element.tagName === 'SELECT')) {
      await page.selectOption(selector, String(param));
    } else {
      await page.fill(selector, String(param));
    }
  }
  await page.click('#attribute-add');
}

async function downloadBytes(page, trigger) {
  const [download] = await Promise.all([page.waitForEvent('download'), trigger()]);
  const file = path.join(scratch(), download.suggestedFilename());
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: readFileSync(file) };
}

function cliCreate(folder, description, seed, out) {
  writeFileSync(path.join(folder, `${out}.json`), JSON.stringify(description));
  const run = runCli(['create', `${out}.json`, '--out', out, '--seed', String(seed)], folder);
  assert.equal(run.status, 0, run.stderr);
  return path.join(folder, out);
}

// The ring of the player's path: magic, prefix row 2, suffix row 1, a name
// and two attributes.
const ring = {
  type: 'rin', quality: 4, magicPrefix: 2, magicSuffix: 1, addName: true, name: 'Ada',
  attributes: [{ code: 'str', params: [5] }, { code: 'dex', params: [7] }],
};

async function makeRing(page) {
  await chooseType(page, 'ring', 'rin');
  await page.selectOption('#quality', '3');
  await page.fill('#list-magicPrefix-filter', 'stur');
  await page.selectOption('#list-magicPrefix', '2');
  await page.selectOption('#list-magicSuffix', '1');
  await page.check('#f-addName');
  await page.fill('#name', 'Ada');
  await addAttribute(page, 'str', [5]);
  await addAttribute(page, 'dex', [7]);
}

describe('the page', () => {
  test('a magic ring made in the page downloads the bytes relicsmith-cli create writes', async () => {
    const page = await openPage();
    await makeRing(page);
    assert.deepEqual(await page.$$eval('#attribute-list .text', (items) => items.map((item) => item.textContent)),
      ['+5 to Strength', '+7 to Dexterity']);
    await page.fill('#seed', '4242');
    const saved = await downloadBytes(page, () => page.click('#save'));
    assert.equal(saved.name, 'Sturdy Health Ring.vli');
    const folder = scratch();
    const native = readFileSync(cliCreate(folder, ring, 4242, 'ring.vli'));
    assert.deepEqual(saved.bytes, native);
    // The record view shows the record a save writes (its random fields aside).
    const shown = (await page.textContent('#record-bytes')).trim().split(/\s+/);
    assert.equal(shown.length, native.length);
    const bits = Number(await page.$eval('#budget-meter', (meter) => meter.value));
    assert.ok(bits > (native.length - 1) * 8 && bits <= native.length * 8, `${bits} bits`);
    assert.equal(await page.textContent('#budget-text'), `${bits} / 8192 bits`);
    await page.click('#record-table tbody tr:nth-child(12)');
    assert.ok((await page.$$('#record-bytes mark')).length > 0, 'the selected field is marked in the bytes');
    await page.screenshot({ path: path.join(shots, 'web-form.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('without a seed the clock seeds the save, as on the desktop', async () => {
    const page = await openPage();
    await makeRing(page);
    const before = Math.floor(Date.now() / 1000);
    const saved = await downloadBytes(page, () => page.click('#save'));
    const after = Math.floor(Date.now() / 1000);
    const folder = scratch();
    const matches = [];
    for (let seed = before; seed <= after; ++seed) {
      if (readFileSync(cliCreate(folder, ring, seed, `ring-${seed}.vli`)).equals(saved.bytes)) matches.push(seed);
    }
    assert.equal(matches.length, 1);
    await page.close();
  });

  test('opening the file shows the same type, quality, names and attributes', async () => {
    const folder = scratch();
    const file = cliCreate(folder, ring, 7, 'ring.vli');
    const page = await openPage();
    await page.setInputFiles('#open-file', file);
    await page.waitForFunction(() => document.querySelector('#type-code').value === 'rin');
    assert.equal(await page.inputValue('#quality'), '3');
    assert.equal(await page.inputValue('#list-magicPrefix'), '2');
    assert.equal(await page.inputValue('#list-magicSuffix'), '1');
    assert.equal(await page.isChecked('#f-addName'), true);
    assert.equal(await page.inputValue('#name'), 'Ada');
    assert.equal(await page.getAttribute('#type-tree button[data-code="rin"]', 'aria-selected'), 'true');
    const inspect = runCli(['inspect', 'ring.vli'], folder).stdout;
    const lines = inspect.split('\n');
    const first = lines.findIndex((line) => line.startsWith('attributes:')) + 1;
    const expected = lines.slice(first, first + 2).map((line) => line.trim());
    assert.deepEqual(await page.$$eval('#attribute-list .text', (items) => items.map((item) => item.textContent)),
      expected);
    // Saved again with the same seed: the same file.
    await page.fill('#seed', '7');
    const saved = await downloadBytes(page, () => page.click('#save'));
    assert.deepEqual(saved.bytes, readFileSync(file));
    await page.close();
  });

  test('a file with gems behind the item opens the item and says so; a broken file is named', async () => {
    const folder = scratch();
    cliCreate(folder, { type: 'rin', socketed: true, sockets: 2 }, 3, 'base.vli');
    cliCreate(folder, { type: 'gcr' }, 5, 'gem.vli');
    assert.equal(runCli(['socket', 'base.vli', 'gem.vli', '--out', 'both.vli', '--seed', '1'], folder).status, 0);
    const page = await openPage();
    // Dropped on the page rather than picked.
    const bytes = [...readFileSync(path.join(folder, 'both.vli'))];
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'both.vli'));
      document.querySelector('#record-section').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await page.waitForFunction(() => document.querySelector('#type-code').value === 'rin');
    assert.match(await page.textContent('#open-notes'), /1 gem behind the item/);
    // The gem is not in the form, so a save writes no count without gems.
    assert.equal(await page.inputValue('#n-gems'), '0');
    assert.equal(await page.isChecked('#f-addGems'), false);
    writeFileSync(path.join(folder, 'broken.vli'), 'not an item');
    await page.setInputFiles('#open-file', path.join(folder, 'broken.vli'));
    await page.waitForFunction(() => document.querySelector('#status').classList.contains('error'));
    assert.match(await page.textContent('#status'), /^broken\.vli: /);
    assert.equal(await page.inputValue('#type-code'), 'rin', 'the form keeps the item it had');
    await page.close();
  });

  test('a record that fits two layouts opens as its type reads it and switches to the other', async () => {
    // Defence and durability (18 bits) read as a quantity (9 bits) leave the
    // rest to a second attribute: both readings are whole records.
    const cap = {
      type: 'cap', quality: 3, defenseEnabled: true, defense: 152, durabilityEnabled: true, maxDurability: 40,
      durability: 40, attributes: [{ code: 'mana/lvl', params: [11] }],
    };
    const folder = scratch();
    const file = cliCreate(folder, cap, 971704548, 'cap.vli');
    const native = JSON.parse(runCli(['inspect', '--json', 'cap.vli'], folder).stdout);
    assert.deepEqual(native.layout.alsoReadsAs, [['quantity']], 'the fixture is ambiguous');
    const asQuantity = JSON.parse(runCli(['inspect', '--json', '--layout', 'quantity', 'cap.vli'], folder).stdout).item;
    const lines = () => page.$$eval('#attribute-list .text', (items) => items.map((item) => item.textContent));

    const page = await openPage();
    await page.setInputFiles('#open-file', file);
    await page.waitForFunction(() => document.querySelector('#type-code').value === 'cap');
    assert.equal(await page.textContent('#open-layout'),
      'Shown with defence and durability, the numbers an item of this type (armour) carries.');
    assert.deepEqual(await page.$$eval('#layout-options label', (labels) => labels.map((label) => label.textContent)),
      [' defence and durability (shown first)', ' quantity']);
    assert.equal(await page.isChecked('#layout-0'), true);
    assert.equal(await page.inputValue('#n-defense'), '152');
    assert.deepEqual(await lines(), ['1.38 to Mana per Level']);
    await page.locator('#open-section').screenshot({ path: path.join(shots, 'web-open.png') });

    // Read the other way: the form changes to what inspect --layout reads.
    await page.check('#layout-1');
    await page.waitForFunction(() => document.querySelector('#f-quantityEnabled').checked);
    assert.equal(await page.isChecked('#f-defenseEnabled'), false);
    assert.equal(await page.isChecked('#f-durabilityEnabled'), false);
    assert.equal(await page.inputValue('#n-quantity'), String(asQuantity.quantity));
    assert.equal((await lines()).length, asQuantity.attributes.length);
    assert.equal(await page.textContent('#open-layout'), 'Shown with quantity, as chosen.');
    assert.equal(await page.isChecked('#layout-1'), true);
    // Either reading packs into the file's very bytes.
    await page.fill('#seed', '971704548');
    assert.deepEqual((await downloadBytes(page, () => page.click('#save'))).bytes, readFileSync(file));

    // Back by keyboard; then an edit ends the choice until the file is opened again.
    await page.focus('#layout-1');
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => document.querySelector('#f-defenseEnabled').checked);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'layout-0');
    await page.fill('#n-defense', '100');
    assert.equal(await page.isDisabled('#layout-1'), true);
    assert.match(await page.textContent('#layout-hint'), /edited since it was opened/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('bits no catalogue row explains are warned of above the item', async () => {
    // Made with an own catalogue, read with the built-in one.
    const folder = scratch();
    writeFileSync(path.join(folder, 'wide.json'), JSON.stringify({
      type: 'amu', attributes: [{ code: 'wide', params: [1, 2, 3, 4] }],
    }));
    const made = runCli(['create', 'wide.json', '--out', 'wide.vli', '--seed', '3',
      '--catalogue-dir', path.join(root, 'tests/web/data/wide')], folder);
    assert.equal(made.status, 0, made.stderr);
    const inspect = runCli(['inspect', '--json', 'wide.vli'], folder);
    assert.equal(inspect.status, 4);
    const { warnings } = JSON.parse(inspect.stdout);
    assert.match(warnings[0], /not explained by Properties\.txt/);

    const page = await openPage();
    await page.setInputFiles('#open-file', path.join(folder, 'wide.vli'));
    await page.waitForFunction(() => document.querySelector('#type-code').value === 'amu');
    const alert = page.locator('#open-warnings');
    assert.equal(await alert.isVisible(), true);
    assert.equal(await alert.textContent(), warnings.join('\n'));
    assert.equal(await alert.getAttribute('role'), 'alert');
    const above = await alert.boundingBox();
    const item = await page.locator('#item-section').boundingBox();
    assert.ok(above.y + above.height <= item.y, 'the warning stands above the item');
    // A file without a warning clears it.
    await page.setInputFiles('#open-file', cliCreate(folder, ring, 7, 'ring.vli'));
    await page.waitForFunction(() => document.querySelector('#type-code').value === 'rin');
    assert.equal(await alert.isVisible(), false);
    await page.close();
  });

  test('socketing two gems downloads the bytes relicsmith-cli socket writes', async () => {
    const folder = scratch();
    const base = cliCreate(folder, { type: 'rin', socketed: true, sockets: 2 }, 3, 'base.vli');
    const ruby = cliCreate(folder, { type: 'gcr' }, 5, 'ruby.vli');
    const skull = cliCreate(folder, { type: 'skc' }, 6, 'skull.vli');
    const run = runCli(['socket', 'base.vli', 'ruby.vli', 'skull.vli', '--out', 'out.vli', '--seed', '99'], folder);
    assert.equal(run.status, 0, run.stderr);
    const page = await openPage();
    assert.equal(await page.textContent('#socket-base-name'), 'No base item chosen yet.');
    await page.setInputFiles('#socket-base', base);
    await page.waitForFunction(() => document.querySelector('#socket-base-name').textContent === 'base.vli');
    await page.setInputFiles('#socket-gems', [ruby, skull]);
    await page.waitForFunction(() => document.querySelectorAll('#socket-gem-list li').length === 2);
    await page.fill('#seed', '99');
    const saved = await downloadBytes(page, () => page.click('#socket-save'));
    assert.deepEqual(saved.bytes, readFileSync(path.join(folder, 'out.vli')));
    assert.match(saved.name, /^Gemmed .*\.vli$/);
    await page.locator('#socket-section').screenshot({ path: path.join(shots, 'web-socketing.png') });

    // The socketing window's limit: an eighth gem is refused with its message.
    const rubyBytes = readFileSync(ruby);
    await page.setInputFiles('#socket-gems', Array.from({ length: 5 }, (_, i) => ({
      name: `ruby${i}.vli`, mimeType: 'application/octet-stream', buffer: rubyBytes,
    })));
    await page.waitForFunction(() => document.querySelectorAll('#socket-gem-list li').length === 7);
    assert.equal(await page.textContent('#socket-count'), '7 of 7 gems');
    await page.setInputFiles('#socket-gems', skull);
    await page.waitForFunction(() => document.querySelector('#socket-message').textContent !== '');
    assert.equal(await page.locator('#socket-gem-list li').count(), 7);
    const native = runCli(['socket', 'base.vli', ...Array(8).fill('ruby.vli'), '--out', 'x.vli'], folder);
    assert.equal(native.status, 1);
    assert.equal(await page.textContent('#socket-message'), `skull.vli: ${native.stderr.trim()}`);
    await page.close();
  });

  test('the budget warns before a save leaves attributes out, naming them', async () => {
    const page = await openPage();
    await page.setInputFiles('#catalogue-files', path.join(root, 'tests/web/data/wide/Properties.txt'));
    await page.waitForFunction(() => document.querySelector('#catalogue-own').textContent.includes('Properties.txt'));
    await chooseType(page, 'amu', 'amu');
    for (let i = 1; i <= 8; ++i) await addAttribute(page, 'wide', [i, 0, 0, 0]);
    const warning = page.locator('#budget-warning');
    assert.equal(await warning.isVisible(), true);
    const text = await warning.textContent();
    assert.match(text, /Wide 8/);
    assert.doesNotMatch(text, /Wide 7/);
    assert.equal(await page.locator('#attribute-list li.left-out').count(), 1);
    await page.locator('#attributes-section').screenshot({ path: path.join(shots, 'web-budget.png') });
    // Removing one brings it back under the budget.
    await page.click('#attribute-list li:first-child button[aria-label^="Remove"]');
    assert.equal(await warning.isVisible(), false);
    await page.click('#catalogue-reset');
    await page.close();
  });

  test('attributes are edited in place, moved and removed', async () => {
    const page = await openPage();
    await chooseType(page, 'amu', 'amu');
    await addAttribute(page, 'str', [5]);
    await addAttribute(page, 'dex', [7]);
    const texts = () => page.$$eval('#attribute-list .text', (items) => items.map((item) => item.textContent));
    await page.click('#attribute-list li:nth-child(1) button[aria-label^="Edit"]');
    assert.equal(await page.inputValue('#param-0'), '5');
    await page.fill('#param-0', '9');
    await page.click('#attribute-add');
    assert.deepEqual(await texts(), ['+9 to Strength', '+7 to Dexterity']);
    await page.click('#attribute-list li:nth-child(2) button[aria-label^="Move up"]');
    assert.deepEqual(await texts(), ['+7 to Dexterity', '+9 to Strength']);
    await page.click('#attribute-list li:nth-child(1) button[aria-label^="Remove"]');
    assert.deepEqual(await texts(), ['+9 to Strength']);
    // The inputs keep to their ranges: the typed value is clamped by the core.
    await addAttribute(page, 'str', [500]);
    assert.deepEqual((await texts())[1], '+95 to Strength');
    await page.close();
  });

  test('a skill parameter is found by typing, with the mouse or the keyboard', async () => {
    const skills = readFileSync(path.join(root, 'resources/skills/skills.txt'), 'latin1').split(/\r?\n/);
    const matching = skills.flatMap((skill, row) => (/fire b/i.test(skill) ? [row] : []));
    assert.ok(matching.length >= 2, 'the fixture needs two matches');
    const page = await openPage();
    await page.setInputFiles('#catalogue-files', path.join(root, 'tests/web/data/own/Properties.txt'));
    await page.waitForFunction(() => document.querySelector('#catalogue-own').textContent.includes('Properties.txt'));
    await chooseType(page, 'amu', 'amu');
    await page.fill('#attribute-filter', 'skill');
    await page.selectOption('#catalogue', { index: 0 });
    await page.fill('#param-0-filter', 'FIRE B');
    assert.deepEqual(await page.$$eval('#param-0 option', (options) => options.map((option) => Number(option.value))),
      matching);
    // The first match is taken at once and the line says so.
    assert.equal(await page.inputValue('#param-0'), String(matching[0]));
    assert.match(await page.textContent('#attribute-line'), new RegExp(skills[matching[0]].replace(/[()]/g, '.')));
    // Arrow Down leaves the filter for the list, and moves in it.
    await page.focus('#param-0-filter');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'param-0');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#param-0'), String(matching[1]));
    assert.match(await page.textContent('#attribute-line'), new RegExp(skills[matching[1]].replace(/[()]/g, '.')));
    // A wider filter keeps the row chosen.
    await page.fill('#param-0-filter', 'fire');
    assert.equal(await page.inputValue('#param-0'), String(matching[1]));
    await page.fill('#param-1', '2');
    await page.click('#attribute-add');
    assert.match(await page.textContent('#attribute-list .text'), new RegExp(skills[matching[1]].replace(/[()]/g, '.')));
    await page.click('#catalogue-reset');
    await page.close();
  });

  test('own catalogues replace the built-in ones, stay until reset and show their messages', async () => {
    const page = await openPage();
    const own = path.join(root, 'tests/web/data/own');
    await page.setInputFiles('#catalogue-files', ['TypeID.txt', 'skills.txt', 'Properties.txt', 'notes.txt']
      .map((name) => path.join(own, name)));
    await page.waitForFunction(() => document.querySelector('#catalogue-own').textContent.includes('TypeID.txt'));
    assert.match(await page.textContent('#catalogue-messages'), /notes\.txt: not a catalogue file/);
    await page.fill('#type-filter', 'zap');
    assert.equal(await page.locator('#type-tree button[data-code="zpr"]').isVisible(), true);
    // The own skills.txt names the first skill everywhere: the inputs and the line.
    await chooseType(page, 'zap', 'zpr');
    await addAttribute(page, 'skill', [0, 3]);
    assert.match((await page.$$eval('#attribute-list .text', (items) => items.map((i) => i.textContent)))[0], /Zap/);
    await page.locator('#catalogue-section').screenshot({ path: path.join(shots, 'web-catalogues.png') });

    // Kept in the browser: a new visit finds them.
    const zapFound = async () => {
      await page.fill('#type-filter', 'zap');
      return page.locator('#type-tree button[data-code="zpr"]').count();
    };
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    assert.equal(await zapFound(), 1);
    await page.click('#catalogue-reset');
    assert.equal(await zapFound(), 0);
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    assert.equal(await zapFound(), 0);

    // A file over its limit is refused with the core's message.
    await page.setInputFiles('#catalogue-files', {
      name: 'skills.txt', mimeType: 'text/plain', buffer: Buffer.alloc(1024 * 1024 + 1, 'x'),
    });
    await page.waitForFunction(() => document.querySelector('#catalogue-messages').textContent !== '');
    assert.match(await page.textContent('#catalogue-messages'), /skills\.txt is larger than 1 MiB!/);
    await page.click('#catalogue-reset');
    await page.close();
  });

  test('the form: the type filter, name lists and the personal name rules', async () => {
    const page = await openPage();
    // A fresh page asks for a type rather than showing the save's refusal.
    assert.equal(await page.textContent('#record-refusal'), 'Choose a type first.');
    assert.equal(await page.locator('#record-table').isVisible(), false);
    await page.fill('#type-filter', 'amu');
    const shown = await page.$$eval('#type-tree button', (buttons) =>
      buttons.filter((button) => button.offsetParent !== null).map((button) => button.textContent));
    assert.ok(shown.length > 0 && shown.length < 5, shown.join('|'));
    assert.ok(shown.every((text) => /amu/i.test(text)), shown.join('|'));
    const shownCodes = () => page.$$eval('#type-tree button', (buttons) =>
      buttons.filter((button) => button.offsetParent !== null).map((button) => button.dataset.code));
    await page.fill('#type-filter', 'gcr');
    assert.deepEqual(await shownCodes(), ['gcr']);
    // As the desktop tree filters: in any case, and a category found by its
    // name holds all its entries.
    await page.fill('#type-filter', 'RING');
    assert.ok((await shownCodes()).includes('rin'));
    await page.fill('#type-filter', 'helms');
    await page.click('#type-tree summary:text-is("Helms")');
    await page.waitForSelector('#type-tree button[data-code="hlm"]');
    const helms = await shownCodes();
    assert.ok(helms.includes('cap') && helms.includes('hlm'), helms.join('|'));
    await page.fill('#type-filter', 'no such type');
    assert.deepEqual(await shownCodes(), []);
    await page.fill('#type-filter', '');
    assert.match(await page.textContent('#type-tree'), /Weapons/);
    await page.selectOption('#quality', '5');
    await page.fill('#list-rareSuffix-filter', 'bite');
    const options = await page.$$eval('#list-rareSuffix option', (items) => items.map((item) => item.text));
    assert.ok(options.length > 0 && options.every((text) => /bite/i.test(text)), options.join('|'));
    await page.check('#f-addName');
    await page.fill('#name', 'Jürgen');
    assert.match(await page.textContent('#name-rule'), /“ü” \(character 2\)/);
    await page.fill('#name', 'x'.repeat(50));
    assert.match(await page.textContent('#name-rule'), /At most 49/);
    await page.close();
  });

  test('texts follow the browser language, with a switch', async () => {
    const german = await browser.context.browser()?.newContext({ locale: 'de-DE' });
    const context = german ?? browser.context;
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready=true]');
    await page.evaluate(() => localStorage.removeItem('relicsmith.language'));
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    const heading = await page.textContent('#item-heading');
    if (german) assert.equal(heading, 'Gegenstand');
    await page.selectOption('#language', 'de');
    assert.equal(await page.textContent('#attributes-heading'), 'Attribute');
    await page.screenshot({ path: path.join(shots, 'web-german.png') });
    await page.selectOption('#language', 'en');
    assert.equal(await page.textContent('#attributes-heading'), 'Attributes');
    await page.close();
    await german?.close();
  });

  test('on a phone the form and the record view stack and nothing runs off the side', async () => {
    const page = await openPage({ width: 390, height: 844 });
    await makeRing(page);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
    const form = await page.locator('#item-section').boundingBox();
    const record = await page.locator('#record-section').boundingBox();
    assert.ok(record.y >= form.y + form.height, 'the record view stands below the form');
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(shots, 'web-phone.png') });
    await page.close();
  });

  test('the keyboard reaches every control of the item form', async () => {
    const page = await openPage();
    await page.focus('#type-filter');
    await page.keyboard.type('amu');
    await page.keyboard.press('Tab');
    // The first visible entry of the tree, then Enter selects it.
    let focused = await page.evaluate(() => document.activeElement.tagName);
    while (focused !== 'BUTTON') {
      await page.keyboard.press('Tab');
      focused = await page.evaluate(() => document.activeElement.tagName);
    }
    await page.keyboard.press('Enter');
    assert.equal(await page.inputValue('#type-code'), 'amu');
    await page.focus('#record-table tbody tr:first-child');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.getAttribute('#record-table tbody tr:nth-child(2)', 'aria-selected'), 'true');
    await page.close();
  });
});
