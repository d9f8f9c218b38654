// Measures the CPU share of Debian's Chromium (its whole process tree) on a blank page, on the game's idle title and in resting play.
//
//   NODE_PATH=build-web/web-test/node_modules node tools/measure_web_cpu.js [SITE_DIR]
//
// SITE_DIR defaults to build-web/site (bash tools/build-web.sh; playwright-core as tools/ci/web.sh
// installs it). Serves the site from 127.0.0.1 and starts a fresh headless Chromium for each scene:
//   blank page      about:blank
//   idle title      the game's title, the pointer off the canvas, no click yet
//   resting play    an Easy game, the pointer resting on a hexagon (its outline pulses)
//   60 Hz canvas    for reference, a page of nothing but a 640 x 640 canvas with a 200 x 200
//                   patch of it changed at every animation frame: what showing a frame 60 times
//                   a second costs this browser before the game does any work
// and prints, for each, the CPU time all of Chromium's processes used over the window as a
// percentage of one core, from the kernel's per-thread run times (/proc/PID/task/*/schedstat).
// Environment: MEASURE_SECONDS (default 10), MEASURE_ROUNDS (default 3; the median is printed too),
// MEASURE_PARTS=1 to print the mean share of each kind of process (browser, renderer, gpu-process...),
// MEASURE_PARTS=threads of each kind of thread in them; MEASURE_SCENES=name,name to measure only those.
// QUORENTA_NO_SLEEP=1 keeps the game from sleeping through unchanged frames, for comparison.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('../tests/web/site_support');

const siteDir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web', 'site'));
const seconds = Number(process.env.MEASURE_SECONDS || 10);
const rounds = Number(process.env.MEASURE_ROUNDS || 3);
const noSleep = process.env.QUORENTA_NO_SLEEP === '1';
const only = process.env.MEASURE_SCENES ? process.env.MEASURE_SCENES.split(',') : null;

const referenceCanvas = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="640" style="width:640px;height:640px"></canvas>
<script>
const ctx = document.getElementById('c').getContext('2d', {alpha: false});
const patch = ctx.createImageData(200, 200);
let n = 0;
function step() {
  n++;
  for (let i = 0; i < patch.data.length; i += 4) { patch.data[i] = n & 255; patch.data[i + 3] = 255; }
  ctx.putImageData(patch, 220, 220);
  requestAnimationFrame(step);
}
requestAnimationFrame(step);
</script></body></html>`;

// Every process descended from this one (Chromium's browser, renderers, GPU and utility processes).
function descendants() {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (err) { /* gone meanwhile */ }
  }
  const found = [];
  const walk = (pid) => (children.get(pid) || []).forEach((child) => { found.push(child); walk(child); });
  walk(process.pid);
  return found;
}

// Chromium's name for a process's part (renderer, gpu-process, utility, ...), or browser.
function processType(pid) {
  try {
    const type = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).find((a) => a.startsWith('--type='));
    return type ? type.slice(7) : 'browser';
  } catch (err) {
    return 'gone';
  }
}

const byThread = process.env.MEASURE_PARTS === 'threads';

// Nanoseconds on a CPU of every thread of the tree so far, in all and by process type (or thread).
function cpuNs() {
  const byType = new Map();
  let total = 0;
  for (const pid of descendants()) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (err) { continue; }
    const type = processType(pid);
    for (const task of tasks) {
      try {
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        total += ns;
        // Threads are named by what they do, with a number for each of a kind.
        const part = byThread ? `${type}/${fs.readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim().replace(/\d+$/, '')}` : type;
        byType.set(part, (byType.get(part) || 0) + ns);
      } catch (err) { /* gone */ }
    }
  }
  return { total, byType };
}

async function measure() {
  const before = cpuNs();
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - start);
  const after = cpuNs();
  const parts = [...after.byType].map(([type, ns]) => [type, 100 * (ns - (before.byType.get(type) || 0)) / wall]);
  return { share: 100 * (after.total - before.total) / wall, parts };
}

async function scene(name, origin, prepare) {
  if (only && !only.includes(name)) return;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
    if (noSleep) await page.addInitScript(() => { window.quorentaNoSleep = true; });
    await prepare(page, origin);
    await page.waitForTimeout(5000);  // settled (a fresh browser keeps busy for a few seconds)
    const results = [];
    const parts = new Map();
    for (let i = 0; i < rounds; i++) {
      const m = await measure();
      results.push(m.share);
      for (const [type, share] of m.parts) parts.set(type, (parts.get(type) || 0) + share / rounds);
    }
    const sorted = [...results].sort((a, b) => a - b);
    console.log(`${name.padEnd(14)} ${results.map((r) => r.toFixed(2).padStart(6)).join(' ')} % of one core ` +
                `(median ${sorted[(sorted.length - 1) >> 1].toFixed(2)} %) over ${seconds} s each`);
    if (process.env.MEASURE_PARTS) {
      console.log('               mean by process: ' +
                  [...parts].filter(([, share]) => share >= 0.05).map(([type, share]) => `${type} ${share.toFixed(2)} %`).join(', '));
    }
  } finally {
    await browser.close();
  }
}

async function game(page, origin) {
  await page.goto(`${origin}/?seed=11`);
  await page.waitForFunction(() => window.Module && Module.quorentaWeb && Module.quorentaWeb.frames >= 60,
                             null, { timeout: 60000 });
  await page.mouse.move(2, 2);
}

async function main() {
  const { server } = await serve(siteDir, '/', { pages: { 'reference-canvas.html': referenceCanvas } });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const events = (page, text) => page.waitForFunction(
    (t) => Module.quorentaWeb.events.some((e) => e.endsWith(' ' + t)), text, { timeout: 30000 });
  const at = async (page, x, y) => {
    const r = await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width };
    });
    return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.width / 640];
  };
  const click = async (page, x, y) => {
    const [px, py] = await at(page, x, y);
    await page.mouse.click(px, py);
  };
  try {
    await scene('blank page', origin, (page) => page.goto('about:blank'));
    await scene('60 Hz canvas', origin, (page) => page.goto(`${origin}/reference-canvas.html`));
    await scene('idle title', origin, game);
    await scene('resting play', origin, async (page) => {
      await game(page, origin);
      await click(page, 320, 380);  // ゲームスタート
      await events(page, 'add-scene 300');
      await page.waitForTimeout(800);
      await click(page, 256, 280);  // Easy
      await events(page, 'add-scene 200');
      await page.waitForTimeout(800);
      await click(page, 160, 240);  // the first picture
      await page.waitForTimeout(300);
      await click(page, 320, 520);  // 決定
      await events(page, 'add-scene 400');
      await page.waitForTimeout(5000);  // preparation and the opening wipe, then the instructions
      await click(page, 5, 635);
      await page.waitForTimeout(1000);
      const [hx, hy] = await at(page, 320, 400);
      await page.mouse.move(hx, hy);  // resting on a hexagon
    });
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.error(`measure_web_cpu: ${error.message}`);
  process.exit(1);
});
