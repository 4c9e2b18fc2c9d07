// The page's own texts in English and German. Messages that come from the
// core (refusals, load messages, the budget message) are shown as they are.
export const texts = {
  en: {
    open: 'Open…', save: 'Save', seed: 'Seed', seedEmpty: 'empty: the clock', language: 'Language',
    loading: 'Loading…', item: 'Item', typeFilter: 'Type (filter by name or code)', typeCode: 'Type code',
    flags: 'Flags', identified: 'Identified', starter: 'Starter item', ethereal: 'Ethereal',
    picture: 'Picture (ring, amulet, jewel, charm)', numbers: 'Numbers', sockets: 'Sockets', gems: 'Gems inside',
    defense: 'Defence', durability: 'Durability / maximum', quantity: 'Quantity', quality: 'Quality',
    personalName: 'Personal name', personalized: 'Personalized', attributes: 'Attributes',
    attributeFilter: 'Catalogue (filter by name or code)', add: 'Add', replace: 'Replace', cancelEdit: 'Cancel',
    removeAll: 'Remove all', socketing: 'Socketing',
    socketHint: 'A base item and up to seven gems, by picker or by dropping files here.',
    baseItem: 'Base item', addGemFiles: 'Add gems', socketSave: 'Socket and download',
    catalogues: 'Own catalogues',
    catalogueHint: 'TypeID.txt, Properties.txt, skills.txt, skill_tabs.txt, times_of_day.txt. They stay in this browser until reset.',
    reset: 'Back to the built-in catalogues', record: 'Record', firstBit: 'First bit', width: 'Width',
    field: 'Field', value: 'Value', meaning: 'Meaning', dropHint: 'Drop an item file to open it',
    filterRows: 'filter', row: 'row', emptyRow: '(empty)', sameAs: 'same text as row',
    nameRule: (n, max) => `${n} of ${max} characters; letters, digits, blanks and printable signs (ASCII 32–126)`,
    nameBad: (ch, pos) => `“${ch}” (character ${pos}) cannot be stored: only ASCII 32–126`,
    nameLong: (max) => `At most ${max} characters`,
    edit: 'Edit', up: 'Move up', down: 'Move down', remove: 'Remove',
    budget: (used, max) => `${used} / ${max} bits`,
    leftOut: (lines) => `A save leaves out: ${lines.join('; ')}`,
    saved: (name) => `Downloaded ${name}`, opened: (name) => `Opened ${name}`,
    gemsBehind: (n) => `This file holds ${n} gem${n === 1 ? '' : 's'} behind the item; the form shows the item alone.`,
    layouts: 'Reader notes:', noType: 'Choose a type first.', ownFiles: (list) => `Own: ${list}`,
    builtIn: 'Built-in catalogues in use.', notCatalogue: (name) => `${name}: not a catalogue file`,
    gemCount: (n) => `${n} of 7 gems`, socketed: (name) => `Downloaded ${name}`, noBase: 'Choose a base item first.',
    paramN: (n) => `Param${n}`,
    lists: { lowQuality: 'Low quality kind', magicPrefix: 'Prefix', magicSuffix: 'Suffix',
      rarePrefix: 'First name', rareSuffix: 'Second name', unique: 'Unique name' },
  },
  de: {
    open: 'Öffnen…', save: 'Speichern', seed: 'Startwert', seedEmpty: 'leer: die Uhr', language: 'Sprache',
    loading: 'Wird geladen…', item: 'Gegenstand', typeFilter: 'Typ (Filter nach Name oder Code)',
    typeCode: 'Typcode', flags: 'Merkmale', identified: 'Identifiziert', starter: 'Startgegenstand',
    ethereal: 'Ätherisch', picture: 'Bild (Ring, Amulett, Juwel, Zauber)', numbers: 'Zahlen', sockets: 'Sockel',
    gems: 'Edelsteine darin', defense: 'Verteidigung', durability: 'Haltbarkeit / Maximum', quantity: 'Anzahl',
    quality: 'Qualität', personalName: 'Eigener Name', personalized: 'Personalisiert', attributes: 'Attribute',
    attributeFilter: 'Katalog (Filter nach Name oder Code)', add: 'Hinzufügen', replace: 'Ersetzen',
    cancelEdit: 'Abbrechen', removeAll: 'Alle entfernen', socketing: 'Sockeln',
    socketHint: 'Ein Grundgegenstand und bis zu sieben Edelsteine, per Auswahl oder hierher gezogen.',
    baseItem: 'Grundgegenstand', addGemFiles: 'Edelsteine hinzufügen', socketSave: 'Sockeln und herunterladen',
    catalogues: 'Eigene Kataloge',
    catalogueHint: 'TypeID.txt, Properties.txt, skills.txt, skill_tabs.txt, times_of_day.txt. Sie bleiben in diesem Browser, bis sie zurückgesetzt werden.',
    reset: 'Zurück zu den eingebauten Katalogen', record: 'Datensatz', firstBit: 'Erstes Bit', width: 'Breite',
    field: 'Feld', value: 'Wert', meaning: 'Bedeutung', dropHint: 'Gegenstandsdatei hier ablegen zum Öffnen',
    filterRows: 'Filter', row: 'Zeile', emptyRow: '(leer)', sameAs: 'gleicher Text wie Zeile',
    nameRule: (n, max) => `${n} von ${max} Zeichen; Buchstaben, Ziffern, Leerzeichen und druckbare Zeichen (ASCII 32–126)`,
    nameBad: (ch, pos) => `„${ch}“ (Zeichen ${pos}) kann nicht gespeichert werden: nur ASCII 32–126`,
    nameLong: (max) => `Höchstens ${max} Zeichen`,
    edit: 'Bearbeiten', up: 'Nach oben', down: 'Nach unten', remove: 'Entfernen',
    budget: (used, max) => `${used} / ${max} Bits`,
    leftOut: (lines) => `Beim Speichern fehlt: ${lines.join('; ')}`,
    saved: (name) => `${name} heruntergeladen`, opened: (name) => `${name} geöffnet`,
    gemsBehind: (n) => `Diese Datei enthält ${n} Edelstein${n === 1 ? '' : 'e'} hinter dem Gegenstand; das Formular zeigt nur den Gegenstand.`,
    layouts: 'Hinweise beim Lesen:', noType: 'Bitte zuerst einen Typ wählen.', ownFiles: (list) => `Eigene: ${list}`,
    builtIn: 'Die eingebauten Kataloge sind in Gebrauch.', notCatalogue: (name) => `${name}: keine Katalogdatei`,
    gemCount: (n) => `${n} von 7 Edelsteinen`, socketed: (name) => `${name} heruntergeladen`,
    noBase: 'Bitte zuerst einen Grundgegenstand wählen.', paramN: (n) => `Param${n}`,
    lists: { lowQuality: 'Art der geringen Qualität', magicPrefix: 'Präfix', magicSuffix: 'Suffix',
      rarePrefix: 'Vorname', rareSuffix: 'Zweiter Name', unique: 'Einzigartiger Name' },
  },
};

export function pickLanguage(stored, browserLanguages) {
  if (stored && texts[stored]) return stored;
  for (const language of browserLanguages || []) {
    const code = String(language).slice(0, 2).toLowerCase();
    if (texts[code]) return code;
  }
  return 'en';
}
