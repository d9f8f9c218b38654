// Shared by the browser tests and tools/measure_web_cpu.js: the runner's PNGs read back, frames compared, and the site served from 127.0.0.1.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

// ---- PNG reading (8-bit RGB or RGBA, as the runner writes) -------------------------------------
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'PNG bit depth');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, 'PNG colour type or interlace');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        default: {
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
      }
      line[i] = (src[i] + p) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      rgba[(y * width + x) * 4] = line[x * channels];
      rgba[(y * width + x) * 4 + 1] = line[x * channels + 1];
      rgba[(y * width + x) * 4 + 2] = line[x * channels + 2];
      rgba[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(prev);
  }
  return { width, height, rgba };
}

// The first differing pixel of rows y1 <= y < y2 of two 640-wide frames, or null.
function pixelDifference(expected, actual, y1, y2 = 640) {
  for (let i = y1 * 640 * 4; i < y2 * 640 * 4; i++) {
    if (expected[i] !== actual[i]) {
      const p = i >> 2;
      const at = (buf) => Array.from(buf.subarray(p * 4, p * 4 + 4)).join(',');
      return `pixel (${p % 640}, ${Math.floor(p / 640)}): native ${at(expected)}, browser ${at(actual)}`;
    }
  }
  return null;
}

// ---- a static server on 127.0.0.1 that counts what it sends -------------------------------------
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.wav': 'audio/wav',
  '.webmanifest': 'application/manifest+json',
};
// SITE_DIR's files under the path `base` (the site must work from any path). What went out is
// counted in `served`: the bytes, the paths asked for, and a log of each response as it ended.
// Options: `gzip` sends a file that compresses gzipped to a browser that takes it (as a server
// with precompressed .gz files beside them does); `pages` adds pages of its own by name.
function serve(dir, base = '/', { gzip = false, pages = {} } = {}) {
  const served = { bytes: 0, paths: [], log: [] };
  const packed = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    served.paths.push(url.pathname);
    let rel = url.pathname.startsWith(base) ? decodeURIComponent(url.pathname.slice(base.length)) : null;
    if (rel === '' || (rel && rel.endsWith('/'))) rel += 'index.html';
    if (rel !== null && Object.hasOwn(pages, rel)) {
      res.writeHead(200, { 'Content-Type': types['.html'] });
      res.end(pages[rel]);
      return;
    }
    const file = rel === null ? null : path.join(dir, path.normalize(rel));
    if (!file || !file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!packed.has(file)) packed.set(file, zlib.gzipSync(body, { level: 9 }));
      if (packed.get(file).length < body.length * 0.9) {
        body = packed.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
    }
    headers['Content-Length'] = body.length;
    served.bytes += body.length;
    res.writeHead(200, headers);
    res.end(body, () => served.log.push({ path: rel, bytes: body.length, at: Date.now() }));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, served })));
}

// ---- Debian's Chromium -----------------------------------------------------------------------

// Headless, in a profile of the test's own, without the background traffic that would make a
// request to another host or slow the test down.
const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync'];
// A Japanese browser unless `options` say otherwise: the page then plays Japanese, as the runner does
// by default, whatever the machine's own language.
function launchChromium(chromium, profile, options) {
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    locale: 'ja-JP',
    ...options,
  });
}

// ---- The game in a page -----------------------------------------------------------------------

// Reads of the page's game (Module.quorentaWeb as `w`) and waits on its frames and event lines;
// `page` may be a function that returns the page, for a test that moves on to new pages.
function gameProbe(page) {
  const current = typeof page === 'function' ? page : () => page;
  const web = (expr) => current().evaluate(`(() => { const w = Module.quorentaWeb; return ${expr}; })()`);
  const waitWeb = (expr, timeout = 20000) =>
    current().waitForFunction(`(() => { const w = window.Module && Module.quorentaWeb; return w && (${expr}); })()`,
                              null, { timeout, polling: 20 });
  const waitFrames = async (n) => { const target = (await web('w.frames')) + n; await waitWeb(`w.frames >= ${target}`); };
  const eventCount = () => web('w.events.length');
  const waitEvent = (text, from, timeout = 20000) =>
    waitWeb(`w.events.slice(${from}).some((e) => e.endsWith(' ${text}'))`, timeout);
  return { web, waitWeb, waitFrames, eventCount, waitEvent };
}

module.exports = { readPng, pixelDifference, serve, chromiumArgs, launchChromium, gameProbe };
