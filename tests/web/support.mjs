// What the browser tests share: a static server for build/web on 127.0.0.1,
// Debian's Chromium started headless with a fresh profile, and
// relicsmith-cli run the way a user runs it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webFolder = process.env.RELICSMITH_WEB_DIR ?? path.join(root, 'build/web');
export const cli = process.env.RELICSMITH_CLI ?? path.join(root, 'build/dev/bin/relicsmith-cli');
export const shots = process.env.RELICSMITH_SHOTS_DIR ?? path.join(root, 'build/web-shots');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
};

/** Serves `folder` on 127.0.0.1 at a free port; close() stops it. */
export async function serve(folder = webFolder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/** Debian's Chromium, headless, with a profile of its own; close() removes it. */
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'relicsmith-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.RELICSMITH_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    locale: 'en-GB',
    viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Runs relicsmith-cli in `folder`; the status and both outputs. */
export function runCli(args, folder) {
  try {
    const stdout = execFileSync(cli, args, { cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return { status: 0, stdout, stderr: '' };
  } catch (error) {
    return { status: error.status, stdout: error.stdout, stderr: error.stderr };
  }
}

export function scratch() {
  return mkdtempSync(path.join(tmpdir(), 'relicsmith-web-'));
}
