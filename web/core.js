// The core's C API as JavaScript functions. Texts cross as UTF-8, bytes as
// hex inside the JSON texts; every reply is parsed JSON. Works in the page
// and under node (the check that compares with the native build).
import createRelicsmith from './relicsmith.mjs';

export function toHex(bytes) {
  let text = '';
  for (const byte of bytes) text += byte.toString(16).padStart(2, '0');
  return text;
}

export function fromHex(text) {
  const bytes = new Uint8Array(text.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(i * 2, 2), 16);
  return bytes;
}

export async function loadCore(options = {}) {
  const module = await createRelicsmith(options);

  const withText = (text, use) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  };
  // A reply is read up to its terminating zero, found by the typed array's
  // own search: the runtime's byte-by-byte walk was a tenth of the start-up.
  const decoder = new TextDecoder();
  const reply = (pointer) => {
    const end = module.HEAPU8.indexOf(0, pointer);
    const text = decoder.decode(module.HEAPU8.subarray(pointer, end));
    module._rs_free(pointer);
    return JSON.parse(text);
  };
  const call = (name, request) => withText(JSON.stringify(request), (pointer) => reply(module[`_${name}`](pointer)));

  return {
    version: () => reply(module._rs_version()),
    catalogues: () => reply(module._rs_catalogues()),
    /** A name or skill list's rows, as in use now: {rows} or {error}. */
    list: (file) => call('rs_list', { file }),
    /** Puts one of the user's catalogue files in place; null takes it away. */
    setCatalogueFile(name, bytes) {
      return withText(name, (namePointer) => {
        if (!bytes) return reply(module._rs_set_catalogue_file(namePointer, 0, -1));
        const pointer = module._malloc(Math.max(bytes.length, 1));
        module.HEAPU8.set(bytes, pointer);
        try {
          return reply(module._rs_set_catalogue_file(namePointer, pointer, bytes.length));
        } finally {
          module._free(pointer);
        }
      });
    },
    create(description, seed) {
      const result = call('rs_create', { description, seed });
      if (result.bytes !== undefined) result.bytes = fromHex(result.bytes);
      return result;
    },
    /** Reads an item file; `layout` (the numbers present, as a reply's
     * layout lists them) reads it with exactly those numbers. */
    inspect: (bytes, layout) => call('rs_inspect', layout ? { bytes: toHex(bytes), layout } : { bytes: toHex(bytes) }),
    /** The type tree's nodes a search for `text` shows: {matches, paths}. */
    searchTypes: (text) => call('rs_search_types', { text }),
    socket(base, gems, seed) {
      const result = call('rs_socket', { base: toHex(base), gems: gems.map(toHex), seed });
      if (result.bytes !== undefined) result.bytes = fromHex(result.bytes);
      return result;
    },
    recordView: (description) => call('rs_record_view', { description }),
    /** Calls a C API function (`rs_inspect`, ...) with a request text as it
     * is, whatever it holds: the reply, parsed. */
    request: (name, text) => withText(text, (pointer) => reply(module[`_${name}`](pointer))),
    attribute: (entry) => call('rs_attribute', entry),
  };
}
