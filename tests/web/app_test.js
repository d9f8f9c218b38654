// The browser build as an app in Debian's Chromium: installable, offline, the page's buttons, touch words, no end, kept games.
//
//   node tests/web/app_test.js SITE_DIR NATIVE_RUNNER
//
// Serves SITE_DIR from 127.0.0.1 under a sub-path and drives /usr/bin/chromium through
// playwright-core (NODE_PATH must find it); frames are compared with the native headless runner's.
// Exit status 0 when all is well.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { readPng, pixelDifference, serve, launchChromium, gameProbe } = require('./site_support');

const [siteDir, nativeRunner] = process.argv.slice(2);
if (!siteDir || !nativeRunner) {
  console.error('usage: app_test.js SITE_DIR NATIVE_RUNNER');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const seed = 11;
const base = '/an/app/quorenta/';
const hexagon = [320, 400];  // on a hexagon of the "Easy" board (picture 0)
const rest = [5, 635];       // off the board
const barHeight = 64;        // the status bar, whose clock runs on the page's own time

// The title, and the instructions of the game the page reaches by the same seed (the shuffle
// depends on it alone).
function nativeShots(work) {
  const run = (lines, frames, shots, env) => {
    const input = path.join(work, 'native.input');
    fs.writeFileSync(input, lines.join('\n') + '\n');
    // A store of its own, as the page has one: both show what a store brings (the language button);
    // like the page's it keeps own pictures.
    const state = path.join(work, 'native-state');
    fs.rmSync(state, { recursive: true, force: true });
    const args = ['--input', input, '--frames', String(frames), '--state', state];
    for (const [frame, name] of shots) args.push('--shot', `${frame}:${path.join(work, name)}`);
    execFileSync(nativeRunner, args, { cwd: root, env: { ...process.env, QUORENTA_SEED: String(seed), ...env } });
  };
  run(['0 -1 -1 0'], 60, [[60, 'title.png']], {});
  run([`0 ${rest[0]} ${rest[1]} 0`, '190 -1 -1 0'], 195, [[195, 'instructions.png']], { QUORENTA_TEST_GAME: '0:0' });
  return { title: readPng(path.join(work, 'title.png')).rgba, instructions: readPng(path.join(work, 'instructions.png')).rgba };
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-app-'));
  const native = nativeShots(work);
  // A copy, which the test turns into a new build at the end.
  const site = path.join(work, 'site');
  fs.cpSync(path.resolve(siteDir), site, { recursive: true });
  const { server, served } = await serve(site, base);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const address = `${origin}${base}?seed=${seed}`;
  const problems = [];
  const context = await launchChromium(chromium, path.join(work, 'profile'), {
    viewport: { width: 390, height: 844 },
    hasTouch: true,
  });
  const started = Date.now();
  let stage = 'start';  // named in a failure's message
  const step = (name) => { stage = name; };
  let page = context.pages()[0] || await context.newPage();
  const watch = (p) => {
    p.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  };
  watch(page);
  try {
    const { web, waitWeb, waitFrames, eventCount, waitEvent } = gameProbe(() => page);
    const load = async () => {
      await page.goto(address);
      await waitWeb('w.frames >= 60', 60000);
    };
    const canvasPixels = async () => Buffer.from(await page.evaluate(() => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 640).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(text);
    }), 'base64');
    const rect = (selector) => page.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    }, selector);
    const toPage = async ([x, y]) => {
      const r = await rect('#canvas');
      return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640];
    };
    const tap = async (point) => page.touchscreen.tap(...await toPage(point));
    const click = async (point) => page.mouse.click(...await toPage(point));
    const expectRows = async (what, expected, y1, y2) => {
      const at = pixelDifference(expected, await canvasPixels(), y1, y2);
      assert.equal(at, null, `${what}: the canvas differs from the native frame at ${at}`);
    };
    // Title, Easy, the first picture, 決定: into the game, by `press` (a tap or a click).
    const intoGame = async (press) => {
      let from = await eventCount();
      await press([320, 380]);
      await waitEvent('add-scene 300', from);
      from = await eventCount();
      await press([256, 280]);
      await waitEvent('add-scene 200', from);
      from = await eventCount();
      await press([160, 240]);
      await waitFrames(3);
      await press([320, 520]);
      await waitEvent('add-scene 400', from);
    };

    // ---- an app: installable, and whole once the service worker has kept the site ----------
    step('installable');
    await load();
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installability errors');
    const askedBefore = served.paths.length;
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    // That request was the test's own, not the page's.
    served.paths.splice(served.paths.indexOf(base + 'manifest.webmanifest', askedBefore), 1);
    assert.equal(manifest.name, 'クォレンタ');
    assert.equal(manifest.lang, 'ja');
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
    const keptFiles = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('quorenta ')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    const kept = await keptFiles();
    // The worker serves the first visit's page too, so it plays on offline from here.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    for (const file of ['', 'index.html', 'quorenta.js', 'quorenta.wasm', 'manifest.webmanifest', 'icon-512.png']) {
      assert.ok(kept.includes(base + file), `${base + file} kept offline`);
    }
    // The worker took what the page had fetched, from a server that sends no validators: nothing
    // came twice (but the page itself, asked for here with its ?seed=).
    const twice = served.paths.filter((p, i, all) => all.indexOf(p) !== i && p !== base);
    assert.deepEqual(twice, [], 'fetched twice on the first visit');
    // The sounds came as Opus, and the whole first visit, kept offline, within 6 MB (the own
    // pictures' import and the licences are kept once first asked for).
    assert.deepEqual(served.paths.filter((p) => p.endsWith('.wav')), [], 'no WAV fetched');
    assert.ok(served.bytes <= 6e6, `the first visit moved ${served.bytes} bytes`);
    console.log(`app test: the first visit moved ${served.bytes} bytes in ${served.paths.length} requests`);

    // ---- made for touch: the page neither scrolls nor selects, a pinch zooms it but not on the
    // game, which takes every touch; its buttons below the frame ----
    step('touch styles and buttons');
    const style = await page.evaluate(() => ['html', 'body', 'canvas'].map((s) => {
      const c = getComputedStyle(document.querySelector(s));
      return [c.touchAction, c.overscrollBehaviorX, c.overscrollBehaviorY, c.userSelect].join(' ');
    }));
    assert.deepEqual(style, [...Array(2).fill('pinch-zoom none none none'), 'none auto auto none'],
                     'touch-action, overscroll-behavior, user-select');
    assert.doesNotMatch(await page.getAttribute('meta[name=viewport]', 'content'), /user-scalable|maximum-scale/);
    const names = { '#page-sound': /^音/, '#page-fullscreen': /^全画面$/, '#page-quit': /^やめる$/ };
    const frame = await rect('#canvas');
    for (const [id, label] of Object.entries(names)) {
      const r = await rect(id);
      assert.match(await page.textContent(id), label);
      assert.ok(r.width >= 48 && r.height >= 48, `${id} is at least 48 px: ${JSON.stringify(r)}`);
      assert.ok(r.top >= frame.bottom && r.bottom <= 844, `${id} below the frame upright`);
    }
    assert.equal(await page.isDisabled('#page-quit'), true, 'nothing to quit on the title');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => innerWidth === 844);
    const wide = await rect('#canvas');
    for (const id of Object.keys(names)) {
      assert.ok((await rect(id)).left >= wide.right, `${id} beside the frame on a wide screen`);
    }
    await page.setViewportSize({ width: 390, height: 844 });

    // 音 mutes and unmutes as M does; 全画面 goes full screen and back.
    step('sound and full screen');
    let from = await eventCount();
    await page.tap('#page-sound');
    // The button follows the game's own state, which the game tells the page at its next frame.
    const soundLabel = (text) => page.waitForFunction((t) => document.getElementById('page-sound').textContent === t,
                                                      text, { timeout: 5000 });
    await waitEvent('mute on', from);
    await soundLabel('音 オフ');
    await page.tap('#page-sound');
    await waitEvent('mute off', from);
    await soundLabel('音 オン');
    await page.click('#page-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    await page.click('#page-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });

    // Escape on the title ends nothing: the title plays on.
    step('Escape on the title');
    from = await eventCount();
    await page.keyboard.press('Escape');
    await waitEvent('key Escape', from);
    await waitFrames(30);
    assert.equal(await page.isVisible('#ended'), false, 'Escape on the title');

    // ---- touch words: after taps the instructions read タップ, 長押し, 指を乗せている間 ------
    step('touch words');
    await intoGame(tap);
    await waitFrames(200);  // preparation and the opening wipe, then the instructions wait
    const touched = await canvasPixels();
    // The rest as the native runner has it after clicks; the picture is the touch one.
    assert.equal(pixelDifference(native.instructions, touched, 0, 200), null, 'above the instructions picture');
    assert.equal(pixelDifference(native.instructions, touched, 448, 640), null, 'below the prompt');
    assert.notEqual(pixelDifference(native.instructions, touched, 200, 408), null, 'the touch picture');
    // A click brings the mouse's words back, pixel for pixel.
    await page.mouse.move(...await toPage(rest));
    await expectRows('the instructions after the mouse moved', native.instructions, 0, 420);

    // ---- やめる asks the game's quit question; はい goes back to the title ----------------
    step('quit');
    assert.equal(await page.isDisabled('#page-quit'), false, 'the question can be asked in play');
    from = await eventCount();
    await page.tap('#page-quit');
    await waitEvent('message 終了確認 | ゲームを終了しますか?', from);
    await page.keyboard.press('y');
    await waitEvent('answer yes', from);
    await waitEvent('add-scene 100', from, 10000);
    await page.mouse.move(2, 2);
    await waitFrames(5);
    await expectRows('the title after はい', native.title, 0, 640);
    assert.equal(await page.isVisible('#ended'), false, 'the page goes on');
    assert.equal(await page.isDisabled('#page-quit'), true, 'nothing to quit on the title again');

    // ---- offline: a reload with no network plays from the kept site -------------------------
    step('offline');
    await context.setOffline(true);
    await page.reload();
    await waitWeb('w.frames >= 60', 60000);
    await expectRows('the title offline', native.title, 0, 640);
    from = await eventCount();
    await click([320, 380]);
    await waitEvent('add-scene 300', from);
    // The files that follow the first frame (the pictures, the music) come from the kept site too.
    await waitWeb('w.late && w.late.done', 30000);
    const notThere = await web('Object.keys(w.late.state).filter((name) => w.late.state[name] !== "there")');
    assert.deepEqual(notThere, [], 'late files offline');
    await context.setOffline(false);

    // ---- kept games: reloaded, or closed and opened anew, the game goes on as it was -------
    step('kept games');
    const keptClock = () => page.evaluate(() => {
      const m = /\nclock (\d+)\n/.exec(localStorage.getItem('quorenta/game.txt') || '');
      return m ? Number(m[1]) : -1;
    });
    await load();
    await intoGame(click);
    await waitFrames(200);
    from = await eventCount();
    await click(rest);
    await waitEvent('sound-play res/snd/decide.wav once', from);
    for (let move = 0; move < 2; move++) {
      await waitFrames(20);  // the last click seen and its rotation done
      from = await eventCount();
      await click(hexagon);
      await waitEvent('sound-play res/snd/rotate.wav once', from);
    }
    await page.mouse.move(2, 2);
    await waitFrames(30);
    const board = await canvasPixels();
    const clockAtMove = await keptClock();
    assert.ok(clockAtMove >= 0, 'the game is kept after its moves');
    await waitFrames(60);
    // A fresh page: its log starts empty.
    const resume = async (what) => {
      const at = 0;
      await waitEvent('message 続きから | 前回のゲームの続きを遊びますか?', at, 60000);
      await page.keyboard.press('y');
      await waitEvent('answer yes', at);
      for (let tries = 0; ; tries++) {
        const now = await canvasPixels();
        if (pixelDifference(board, now, barHeight, 640) === null) break;
        assert.ok(tries < 100, `${what}: the board differs at ${pixelDifference(board, now, barHeight, 640)}`);
        await page.waitForTimeout(100);
      }
    };
    await page.reload();
    // The page wrote the game as it went: the clock of the second after the moves too.
    assert.ok(await keptClock() >= clockAtMove + 50, `the clock kept on leaving: ${await keptClock()} after ${clockAtMove}`);
    await resume('after a reload');
    await page.mouse.move(2, 2);
    await page.close();
    page = await context.newPage();
    watch(page);
    await page.goto(address);
    await resume('in a new tab');

    // ---- a new build: its worker fills a cache of its own, the page hands over to it once
    // the worker has every file, the old cache goes, and the next start is the new build's ------
    step('a new build');
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('quorenta ')));
    const before = await cacheNames();
    assert.equal(before.length, 1, `one cache: ${before}`);
    const worker = path.join(site, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/(const CACHE = PREFIX \+ '[0-9a-f]+)'/, "$1-next'"));
    // The browser's own signals: the page is served by another worker, and that worker is done
    // activating (its old cache deleted).
    const handedOver = await page.evaluate(async () => {
      const sw = navigator.serviceWorker;
      const activated = new Promise((resolve) => {
        sw.addEventListener('controllerchange', () => {
          const worker = sw.controller;
          if (worker.state === 'activated') resolve(true);
          worker.addEventListener('statechange', () => { if (worker.state === 'activated') resolve(true); });
        }, { once: true });
      });
      await (await sw.getRegistration()).update();
      return Promise.race([activated, new Promise((resolve) => setTimeout(() => resolve(false), 60000))]);
    });
    assert.ok(handedOver, 'the new worker takes over the page');
    assert.deepEqual(await cacheNames(), [before[0] + '-next'], 'only the new cache once the new worker is in charge');
    assert.deepEqual((await keptFiles()).sort(), kept.sort(), 'the new cache holds the whole site');
    await page.close();
    page = await context.newPage();
    watch(page);
    await page.goto(address);
    await waitWeb('w.frames >= 60', 60000);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true, 'the next start is served offline');
    assert.deepEqual(await cacheNames(), [before[0] + '-next'], 'the next start keeps the new cache');

    assert.deepEqual(problems, []);
    console.log(`app test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    error.message = `${stage}: ${error.message}`;
    try {
      console.error(await page.evaluate(() => Module.quorentaWeb.events.slice(-20).join('\n')));
    } catch (ignored) { /* the page is gone */ }
    throw error;
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`app test: FAILED: ${error.message}`);
  process.exit(1);
});
