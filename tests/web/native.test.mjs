// The WebAssembly build against the native relicsmith-cli, under node: the
// same descriptions and seeds give the same item bytes, the same socketed
// files and the same `inspect --json` objects.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, describe, test } from 'node:test';
import { runCli, scratch, webFolder } from './support.mjs';

// The module's node branch expects CommonJS names; the module file itself
// is the one the page loads.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = webFolder;

let core;
before(async () => {
  const { loadCore } = await import(path.join(webFolder, 'core.js'));
  core = await loadCore({ wasmBinary: readFileSync(path.join(webFolder, 'relicsmith.wasm')) });
});

const descriptions = [
  { name: 'a normal amulet', item: { type: 'amu' } },
  {
    name: 'a magic ring with a name and two attributes',
    item: { type: 'rin', quality: 4, magicPrefix: 2, magicSuffix: 1, addName: true, name: 'Ada',
      attributes: [{ code: 'str', params: [5] }, { code: 'dex', params: [7] }] },
  },
  {
    name: 'a rare socketed weapon with every number',
    item: { type: 'axe', quality: 6, rarePrefix: 3, rareSuffix: 4, magicPrefix: 5, magicSuffix: 6, socketed: true,
      sockets: 3, defenseEnabled: true, defense: 40, durabilityEnabled: true, durability: 20, maxDurability: 30,
      quantityEnabled: true, quantity: 9, ethereal: true, attributes: ['101010101', { code: 'hp', params: [12] }] },
  },
  { name: 'a unique picture charm', item: { type: 'cm1', quality: 7, unique: 5, picture: true } },
  { name: 'a low quality item', item: { type: 'hax', quality: 1, lowQuality: 2, starter: true, identified: false } },
];

function createNative(folder, item, seed, out) {
  writeFileSync(path.join(folder, 'item.json'), JSON.stringify(item));
  const run = runCli(['create', 'item.json', '--out', out, '--seed', String(seed)], folder);
  assert.equal(run.status, 0, run.stderr);
  return new Uint8Array(readFileSync(path.join(folder, out)));
}

describe('the WebAssembly build writes and reads as relicsmith-cli does', () => {
  for (const { name, item } of descriptions) {
    test(name, () => {
      const folder = scratch();
      for (const seed of [1, 4242, 4294967295]) {
        const native = createNative(folder, item, seed, 'native.vli');
        const web = core.create(item, seed);
        assert.deepEqual(web.messages, []);
        assert.deepEqual(web.bytes, native, `seed ${seed}`);
        // Status 4: read, with bits the reader names as unexplained; the
        // object is printed all the same.
        const inspect = runCli(['inspect', 'native.vli', '--json'], folder);
        assert.ok([0, 4].includes(inspect.status), inspect.stderr);
        const { lines, layoutWords, ...object } = core.inspect(native);
        // The command line names the file it read; the page reads bytes.
        const { file, ...read } = JSON.parse(inspect.stdout);
        assert.equal(file, 'native.vli');
        assert.deepEqual(object, read);
        assert.equal(lines.length, object.item.attributes.length);
        assert.equal(layoutWords.alsoReadsAs.length, object.layout.alsoReadsAs.length);
      }
    });
  }

  test('socketing two gems', () => {
    const folder = scratch();
    const base = createNative(folder, { type: 'rin', socketed: true, sockets: 2 }, 3, 'base.vli');
    const ruby = createNative(folder, { type: 'gcr' }, 5, 'ruby.vli');
    const skull = createNative(folder, { type: 'skc' }, 6, 'skull.vli');
    for (const seed of [0, 77, 1700000000]) {
      const run = runCli(['socket', 'base.vli', 'ruby.vli', 'skull.vli', '--out', 'out.vli', '--seed', String(seed)],
        folder);
      assert.equal(run.status, 0, run.stderr);
      const web = core.socket(base, [ruby, skull], seed);
      assert.deepEqual(web.bytes, new Uint8Array(readFileSync(path.join(folder, 'out.vli'))), `seed ${seed}`);
      // The combined file reads back as relicsmith-cli reads it.
      const inspect = runCli(['inspect', 'out.vli', '--json'], folder);
      const { lines, layoutWords, ...object } = core.inspect(web.bytes);
      const { file, ...read } = JSON.parse(inspect.stdout);
      assert.equal(file, 'out.vli');
      assert.deepEqual(object, read);
    }
  });

  test('a layout asked for reads as inspect --layout reads', () => {
    // A cap whose defence and durability also read as a quantity.
    const folder = scratch();
    const cap = createNative(folder, {
      type: 'cap', quality: 3, defenseEnabled: true, defense: 152, durabilityEnabled: true, maxDurability: 40,
      durability: 40, attributes: [{ code: 'mana/lvl', params: [11] }],
    }, 971704548, 'cap.vli');
    for (const layout of [null, ['quantity'], ['defense', 'durability']]) {
      const args = ['inspect', 'cap.vli', '--json', ...(layout ? ['--layout', layout.join(',')] : [])];
      const { file, ...read } = JSON.parse(runCli(args, folder).stdout);
      const { lines, layoutWords, ...object } = core.inspect(cap, layout ?? undefined);
      assert.deepEqual(object, read, `layout ${layout}`);
    }
    const first = core.inspect(cap);
    assert.equal(first.layoutWords.description,
      'Shown with defence and durability, the numbers an item of this type (armour) carries.');
    assert.deepEqual(first.layoutWords.alsoReadsAs, ['quantity']);
    assert.equal(core.inspect(cap, ['quantity']).layoutWords.description, 'Shown with quantity, as chosen.');
    assert.match(core.inspect(cap, ['defense', 'sharpness']).error, /layout/);
  });

  test('the name lists are the rows relicsmith-cli names prints', () => {
    const lists = { 'low-quality': 'low_quality.txt', 'magic-prefix': 'magic_prefix.txt',
      'magic-suffix': 'magic_suffix.txt', 'rare-prefix': 'rare_prefix.txt', 'rare-suffix': 'rare_suffix.txt',
      unique: 'unique.txt' };
    const folder = scratch();
    for (const [key, file] of Object.entries(lists)) {
      const printed = runCli(['names', key], folder).stdout.split('\n').filter((line) => line !== '')
        .map((line) => line.slice(line.indexOf('\t') + 1));
      assert.deepEqual(core.list(file).rows, printed, key);
    }
    assert.ok(core.list('skills.txt').rows.length > 0);
    assert.match(core.list('../TypeID.txt').error, /not a name or skill list/);
  });

  test('a request of any shape gets an error, never an exception', () => {
    const functions = ['rs_create', 'rs_inspect', 'rs_socket', 'rs_record_view', 'rs_search_types', 'rs_list'];
    const requests = ['[1]', '5', '"text"', 'null', 'not json', '{}', '{"seed": 4294967296, "description": {}}'];
    for (const name of functions) {
      for (const text of requests) {
        // An empty description is refused (it has no type) rather than malformed.
        const reply = core.request(name, text);
        assert.ok(typeof (reply.error ?? reply.refusal) === 'string', `${name} ${text}: ${JSON.stringify(reply)}`);
      }
    }
    // A seed beyond 32 bits is refused, not cut down to one that fits.
    assert.match(core.create({ type: 'rin' }, 2 ** 32 + 5).error, /seed/);
    assert.match(core.socket(new Uint8Array(0), [], 2 ** 32).error, /seed/);
    assert.deepEqual(core.create({ type: 'rin' }, 2 ** 32 - 1).messages, []);
  });

  // Refusals are the core's own texts, the same as the command line prints.
  test('refusals', () => {
    const folder = scratch();
    const set = { type: 'rin', quality: 5 };
    writeFileSync(path.join(folder, 'set.json'), JSON.stringify(set));
    const run = runCli(['create', 'set.json', '--out', 'x.vli'], folder);
    assert.equal(run.status, 1);
    assert.equal(core.create(set, 1).refusal, run.stderr.trim());

    const badName = { type: 'rin', addName: true, name: 'J\u00fcrgen' };
    writeFileSync(path.join(folder, 'name.json'), JSON.stringify(badName));
    const nameRun = runCli(['create', 'name.json', '--out', 'x.vli'], folder);
    assert.equal(nameRun.status, 2);
    assert.equal(core.create(badName, 1).error, nameRun.stderr.trim().replace(/^name\.json: /, ''));

    const gem = createNative(folder, { type: 'gcr' }, 5, 'gem.vli');
    const eight = core.socket(gem, Array(8).fill(gem), 1);
    assert.ok(eight.refusal, JSON.stringify(eight));
    const socketRun = runCli(['socket', 'gem.vli', ...Array(8).fill('gem.vli'), '--out', 'y.vli'], folder);
    assert.equal(socketRun.status, 1);
    assert.equal(eight.refusal, socketRun.stderr.trim());

    assert.match(core.inspect(new Uint8Array([1, 2, 3])).error, /./);
  });
});
