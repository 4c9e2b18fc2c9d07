// The browser version's size and start-up: the module's bytes as served and
// gzipped, and the time from navigation to a page ready for input, against a
// blank page served and loaded in the same browser run (both without cache).
// Needs build/web (scripts/build-web.sh) and tests/web's packages (npm ci).
// Usage: node bench/web_startup.mjs [RUNS]   (default 15)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve, webFolder } from '../tests/web/support.mjs';

const runs = Number(process.argv[2] ?? 15);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB (${bytes} bytes)`;

const files = ['relicsmith.wasm', 'relicsmith.mjs', 'index.html', 'app.js', 'core.js', 'i18n.js', 'style.css'];
let total = 0;
let gzipped = 0;
for (const file of files) {
  const bytes = readFileSync(path.join(webFolder, file));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  gzipped += packed;
  if (file === 'relicsmith.wasm') console.log(`module:            ${kb(bytes.length)}, gzipped ${kb(packed)}`);
}
console.log(`page and module:   ${kb(total)}, gzipped ${kb(gzipped)}`);

const server = await serve();
const browser = await launch();
const ready = [];
const steps = { 'relicsmith-core': [], 'relicsmith-catalogues': [] };
const blank = [];
try {
  for (let run = 0; run < runs; ++run) {
    for (const kind of ['blank', 'page']) {
      const page = await browser.context.newPage();
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await page.route('**/blank.html', (route) => route.fulfill({
        contentType: 'text/html', body: '<!doctype html><title>blank</title><p>blank</p>',
      }));
      if (kind === 'blank') {
        await page.goto(`${server.url}blank.html`, { waitUntil: 'load' });
        blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      } else {
        await page.goto(server.url);
        await page.waitForSelector('body[data-ready=true]');
        ready.push(await page.evaluate(() => window.relicsmithReadyAt));
        for (const [name, times] of Object.entries(steps)) {
          times.push(await page.evaluate((mark) => performance.getEntriesByName(mark)[0].startTime, name));
        }
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
const readyMs = median(ready);
const blankMs = median(blank);
console.log(`time to ready:     ${readyMs.toFixed(1)} ms (median of ${runs}, from navigation to the form ready)`);
console.log(`  of which: module loaded at ${median(steps['relicsmith-core']).toFixed(1)} ms, catalogues read at ${
  median(steps['relicsmith-catalogues']).toFixed(1)} ms, the rest drawing the form`);
console.log(`blank page:        ${blankMs.toFixed(1)} ms (median of ${runs}, to its load event, same run)`);
console.log(`ratio:             ${(readyMs / blankMs).toFixed(1)} x the blank page`);
console.log('goal: none set as a figure; the issue\'s first build measured 404 KB (135 KB gzipped), ready in about 40 ms');
