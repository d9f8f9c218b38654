// The browser build's weight and smoothness in Debian's Chromium: the title after at most 2 MB, and a whole game with no main-thread task over 50 ms.
//
//   node tests/web/load_test.js SITE_DIR RUNNER_CHECK [--measure]
//
// Serves SITE_DIR from 127.0.0.1 (plain files, as a static server sends them), drives
// /usr/bin/chromium through playwright-core (NODE_PATH must find it) and plays the whole game of
// difficulty 0 that RUNNER_CHECK (quorenta-runner-check) plans, its clicks given at the frames the
// plan names, and fails when main-thread tasks over 50 ms from the first frame on show in three
// games in a row. --measure
// gives the figures for docs/browser.md instead: bytes and time to the
// title with and without gzip, unthrottled and on a slow network (150 ms latency, 1.6 Mbit/s down).
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, chromiumArgs } = require('./site_support');

const [siteDir, runnerCheck, option] = process.argv.slice(2);
if (!siteDir || !runnerCheck) {
  console.error('usage: load_test.js SITE_DIR RUNNER_CHECK [--measure]');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const seed = 11;
const titleBudget = 2 * 1000 * 1000;  // bytes before the title shows
const longTask = 50;                   // milliseconds

// Long tasks from the start, as the page sees them.
function watchLongTasks() {
  window.longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
}

async function open(context, url, slow) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  await page.addInitScript(watchLongTasks);
  if (slow) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
    });
  }
  // The driver's own scripts go into the page at its first call (a task of up to 100 ms on this
  // machine): made to happen at once, while the game loads, not among the game's tasks.
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => true);
  await page.waitForFunction(() => window.Module && Module.quorentaWeb && Module.quorentaWeb.frames >= 1, null,
                             { timeout: 120000, polling: 20 });
  // The first frame on the page's clock and on the server's.
  const first = await page.evaluate(() => ({
    ms: Module.quorentaWeb.firstFrameMs, wall: performance.timeOrigin + Module.quorentaWeb.firstFrameMs,
  }));
  return { page, problems, first };
}

function bytesBefore(log, wall) {
  return log.filter((r) => r.at <= wall).reduce((sum, r) => sum + r.bytes, 0);
}

// The plan's whole game of difficulty 0 as pointer steps: at frame F move to (x, y), and press or
// let go of the left button when the line says so.
function plannedGame(work) {
  execFileSync(runnerCheck, ['scripts', String(seed), work], { cwd: root });
  const lines = fs.readFileSync(path.join(work, 'game-0.input'), 'utf8').trim().split('\n');
  const frames = Number(fs.readFileSync(path.join(work, 'game-0.frames'), 'utf8'));
  let held = 0;
  return [frames, lines.map((line) => {
    const [frame, x, y, buttons] = line.trim().split(/\s+/).map(Number);
    const step = { frame, x, y, down: buttons === 1 && held === 0, up: buttons === 0 && held === 1 };
    held = buttons;
    return step;
  })];
}

// The plan starts on the title at frame 0; the page is some frames further on when it can be
// given anything, and the title stands still, so the plan starts from there. The page itself
// sends each step as pointer events in the frame the plan names (a driver outside the page is
// frames late), and says when the last has gone.
async function playWholeGame(page, steps, frames) {
  const offset = await page.evaluate((plan) => new Promise((resolve) => {
    const web = Module.quorentaWeb;
    const canvas = document.getElementById('canvas');
    const offset = web.frames + 2;
    let next = 0;
    const send = (type, step) => {
      const r = canvas.getBoundingClientRect();
      canvas.dispatchEvent(new PointerEvent(type, {
        bubbles: true, cancelable: true, pointerType: 'mouse', isPrimary: true, button: type === 'pointermove' ? -1 : 0,
        buttons: step.down ? 1 : 0, clientX: r.left + (step.x + 0.5) * r.width / 640,
        clientY: r.top + (step.y + 0.5) * r.height / 640,
      }));
    };
    let sentAt = -1;
    const timer = setInterval(() => {
      // One step a frame at most, as the plan has them: frames run back to back after a sleep.
      while (next < plan.length && web.frames >= plan[next].frame + offset && web.frames > sentAt) {
        const step = plan[next++];
        if (step.x < 0) continue;
        sentAt = web.frames;
        send('pointermove', step);
        if (step.down) send('pointerdown', step);
        if (step.up) send('pointerup', step);
      }
      if (next === plan.length) {
        clearInterval(timer);
        resolve(offset);
      }
    }, 1);
  }), steps);
  await page.waitForFunction((f) => Module.quorentaWeb.frames >= f, frames + offset, { timeout: 60000, polling: 50 });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-load-'));
  const dir = path.resolve(siteDir);
  const [frames, steps] = plannedGame(work);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...chromiumArgs, '--autoplay-policy=no-user-gesture-required'],
  });
  const started = Date.now();
  try {
    // The title after at most 2 MB, then a whole game without a long task after the first frame.
    if (option !== '--measure') {
      // Long tasks are wall time: on a shared machine another process can stretch a task of a few
      // milliseconds past 50 now and then. The game is played again (at most three times in all)
      // when one shows, and one clean game passes; every attempt is listed.
      for (let attempt = 1; ; attempt++) {
        const { server, served: { log } } = await serve(dir);
        const context = await browser.newContext({ viewport: { width: 900, height: 700 } });
        const { page, problems, first } = await open(context, `http://127.0.0.1:${server.address().port}/?seed=${seed}`);
        const before = bytesBefore(log, first.wall);
        assert.ok(before <= titleBudget, `${before} bytes before the title (at most ${titleBudget})`);
        const eventsFrom = await page.evaluate(() => Module.quorentaWeb.events.length);
        await playWholeGame(page, steps, frames);
        const events = await page.evaluate((from) => Module.quorentaWeb.events.slice(from), eventsFrom);
        assert.ok(events.some((e) => e.endsWith(' sound-play res/snd/clear.wav once')),
                  `the game was cleared; its events:\n${events.join('\n')}`);
        assert.ok(events.some((e) => e.endsWith(' add-scene 100')), 'back on the title');
        const tasks = await page.evaluate((from) => window.longTasks.filter((t) => t.start >= from), first.ms);
        const over = tasks.filter((t) => t.duration > longTask);
        console.log(`load test: title after ${before} bytes (${Math.round(first.ms)} ms); a whole game, ` +
                    (over.length ? `tasks over ${longTask} ms: ` +
                     over.map((t) => `${Math.round(t.duration)} ms at ${Math.round(t.start)} ms`).join(', ')
                                 : `no task over ${longTask} ms`));
        assert.deepEqual(problems, []);
        await context.close();
        server.close();
        if (!over.length) break;
        assert.ok(attempt < 3, `main-thread tasks over ${longTask} ms after the first frame in every game played`);
      }
    }
    if (option === '--measure') {
      for (const slow of [false, true]) {
        for (const gzip of [false, true]) {
          const { server, served: { log } } = await serve(dir, '/', { gzip });
          const context = await browser.newContext({ viewport: { width: 900, height: 700 } });
          const { first } = await open(context, `http://127.0.0.1:${server.address().port}/?seed=${seed}`, slow);
          console.log(`measure: ${slow ? 'slow network' : 'unthrottled'}, ${gzip ? 'gzip' : 'plain'}: title after ` +
                      `${bytesBefore(log, first.wall)} bytes, ${(first.ms / 1000).toFixed(2)} s from navigation`);
          await context.close();
          server.close();
        }
      }
    }
    console.log(`load test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`load test: FAILED: ${error.message}`);
  process.exit(1);
});
