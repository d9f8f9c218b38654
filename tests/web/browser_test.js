// The browser build in Debian's Chromium: loading, the title's pixels, clicks through the menus, touch, sound, quitting, keys and a gamepad.
//
//   node tests/web/browser_test.js SITE_DIR NATIVE_RUNNER
//
// Serves SITE_DIR from 127.0.0.1 under a sub-path, drives /usr/bin/chromium through playwright-core
// (NODE_PATH must find it) and compares the canvas with frames of the native headless runner.
// Prints the download size and the time to the first frame; exit status 0 when all is well.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { readPng, pixelDifference, serve, launchChromium } = require('./site_support');

const [siteDir, nativeRunner] = process.argv.slice(2);
if (!siteDir || !nativeRunner) {
  console.error('usage: browser_test.js SITE_DIR NATIVE_RUNNER');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const seed = 11;
const base = '/some/folder/quorenta/';  // the site must work from any path
// A point on a hexagon of the "Easy" board (picture 0) and the rest point off the board.
const hexagon = [320, 400];
const rest = [5, 635];
const barHeight = 64;  // the status bar: its clock and counter run on the page's own time

// ---- the native runner's frames ----------------------------------------------------------------
// The page keeps its games in the browser's store, empty at its start: the runner it is compared
// with gets a store of its own too, so that both show what a store brings (the language button),
// and like the page's it keeps own pictures (the picture selection's button 自分の画像).
function freshState(work, name) {
  const dir = path.join(work, `state-${name}`);
  fs.rmSync(dir, { recursive: true, force: true });
  return ['--state', dir];
}

function nativeShots(work) {
  const titleInput = path.join(work, 'title.input');
  fs.writeFileSync(titleInput, '0 -1 -1 0\n');
  execFileSync(nativeRunner, ['--input', titleInput, '--frames', '60', '--shot', `60:${work}/title.png`,
                              ...freshState(work, 'title')],
               { cwd: root, env: { ...process.env, QUORENTA_SEED: String(seed) } });
  // Straight into the same game: the shuffle depends only on the seed.
  const [hx, hy] = hexagon;
  const gameInput = path.join(work, 'game.input');
  fs.writeFileSync(gameInput, [
    `0 ${rest[0]} ${rest[1]} 0`, `199 ${rest[0]} ${rest[1]} 1`, '200 -1 -1 0',
    `229 ${hx} ${hy} 1`, `230 ${hx} ${hy} 0`, '231 -1 -1 0',
    `269 ${hx} ${hy} 2`, `270 ${hx} ${hy} 0`, '271 -1 -1 0', ''].join('\n'));
  execFileSync(nativeRunner, ['--input', gameInput, '--frames', '300', '--shot', `220:${work}/before.png`,
                              '--shot', `260:${work}/left.png`, '--shot', `300:${work}/right.png`,
                              ...freshState(work, 'game')],
               { cwd: root, env: { ...process.env, QUORENTA_SEED: String(seed), QUORENTA_TEST_GAME: '0:0' } });
  const read = (name) => readPng(path.join(work, name)).rgba;
  return { title: read('title.png'), before: read('before.png'), left: read('left.png'), right: read('right.png') };
}

// A walk from the title into play without the mouse, as the page is given it: each step a runner
// line that stands for what the page gets ('key Return'), the frames it takes to settle, and
// whether the focused hexagon's outline shows, which pulses over 40 frames.
const walkSteps = [
  { key: 'Enter', line: 'key Return' },               // title: ゲームスタート, the first thing
  { key: 'Enter', line: 'key Return' },               // difficulty: Easy
  { key: 'Enter', line: 'key Return' },               // the first picture
  { key: 'ArrowDown', line: 'key Down' },
  { key: 'ArrowDown', line: 'key Down' },             // on to 決定
  { key: 'Enter', line: 'key Return', frames: 300 },  // preparation, the opening wipe, the instructions
  { key: 'Enter', line: 'key Return' },               // play
  { key: 'ArrowRight', line: 'key Right', pulse: true },
  { key: 'Enter', line: 'key Return', pulse: true },  // turns the focused hexagon
  // The gamepad (standard layout): D-pad right, a flick of the left stick, A.
  { padButton: 15, line: 'key Right', pulse: true },
  { stick: [1, 0], line: 'key Right', pulse: true },
  { padButton: 0, line: 'key Return', pulse: true },
];

// The runner's frames at the end of each walk step: the last, or the last 40 for a pulsing outline.
function nativeWalk(work) {
  const input = path.join(work, 'walk.input');
  const args = ['--input', input];
  let frame = 60;
  const lines = [];
  walkSteps.forEach((step, i) => {
    lines.push(`${frame} ${step.line}`);
    frame += step.frames || 90;
    const count = step.pulse ? 40 : 1;
    for (let k = 0; k < count; k++) args.push('--shot', `${frame - count + k}:${work}/walk-${i}-${k}.png`);
  });
  fs.writeFileSync(input, lines.join('\n') + '\n');
  execFileSync(nativeRunner, [...args, '--frames', String(frame), ...freshState(work, 'walk')],
               { cwd: root, env: { ...process.env, QUORENTA_SEED: String(seed) } });
  return walkSteps.map((step, i) => Array.from({ length: step.pulse ? 40 : 1 },
                                               (_, k) => readPng(path.join(work, `walk-${i}-${k}.png`)).rgba));
}

// A stand-in for the Gamepad API, which headless Chromium cannot be given a device for: one
// connected pad in the standard layout whose buttons and axes the test sets.
function fakeGamepad() {
  const pad = {
    id: 'test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0],
  };
  window.testGamepad = pad;
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null], configurable: true });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-web-'));
  const profile = path.join(work, 'profile');
  const native = nativeShots(work);
  const walk = nativeWalk(work);
  const { server, served } = await serve(path.resolve(siteDir), base);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const problems = [];
  const context = await launchChromium(chromium, profile, {
    viewport: { width: 900, height: 700 },
    hasTouch: true,
  });
  try {
    context.on('request', (r) => {
      // blob: addresses of the page's own origin are scripts the page made (its file fetcher).
      const url = r.url().replace(/^blob:/, '');
      if (!url.startsWith(origin + '/')) problems.push(`request to another host: ${r.url()}`);
    });
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));

    const web = (expr) => page.evaluate(`(() => { const w = Module.quorentaWeb; return ${expr}; })()`);
    const waitWeb = (expr, timeout = 20000) =>
      page.waitForFunction(`(() => { const w = window.Module && Module.quorentaWeb; return w && (${expr}); })()`,
                           null, { timeout, polling: 20 });
    const frames = () => web('w.frames');
    const waitFrames = async (n) => { const target = (await frames()) + n; await waitWeb(`w.frames >= ${target}`); };
    const eventCount = () => web('w.events.length');
    const waitEvent = (text, from) => waitWeb(`w.events.slice(${from}).some((e) => e.endsWith(' ${text}'))`);
    const canvasPixels = async () => Buffer.from(await page.evaluate(() => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 640).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(text);
    }), 'base64');
    const box = async () => page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const toPage = async ([x, y]) => {
      const r = await box();
      return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640];
    };
    const click = async (point) => {
      const [x, y] = await toPage(point);
      await page.mouse.click(x, y);
    };
    const compare = async (what, expected, top) => {
      const difference = pixelDifference(expected, await canvasPixels(), top);
      assert.equal(difference, null, `${what}: the canvas differs from the native frame at ${difference}`);
    };

    const started = Date.now();
    await page.goto(`${origin}${base}?seed=${seed}`);
    await waitWeb('w.frames >= 60', 60000);
    const firstFrameMs = await web('w.firstFrameMs');
    assert.equal(await page.title(), 'クォレンタ');
    const r = await box();
    assert.ok(Math.abs(r.width - 700) < 1 && Math.abs(r.left - 100) < 1, `canvas fits the viewport: ${JSON.stringify(r)}`);
    await compare('title', native.title, 0);
    // While the game loads the page shows its first frame as a picture: in each language the
    // pixels of the game's own first frame as the browser decodes them, gone once the game drew it.
    assert.ok(await page.evaluate(() => document.getElementById('first-frame').hidden), 'the first frame\'s picture gone');
    for (const lang of ['ja', 'en']) {
      const shot = path.join(work, `first-${lang}.png`);
      execFileSync(nativeRunner, ['--lang', lang, '--frames', '1', '--shot', `1:${shot}`, ...freshState(work, `first-${lang}`)],
                   { cwd: root });
      const picture = Buffer.from(await page.evaluate(async (file) => {
        const img = new Image();
        img.src = file;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = 640;
        c.height = 640;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        const data = ctx.getImageData(0, 0, 640, 640).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(text);
      }, `first-frame-${lang}.webp`), 'base64');
      const difference = pixelDifference(readPng(shot).rgba, picture, 0);
      assert.equal(difference, null, `first-frame-${lang}.webp: not the game's first frame at ${difference}`);
    }

    // Sound is allowed from the first click on.
    let from = await eventCount();
    await click([320, 380]);  // ゲームスタート
    await waitWeb("w.audio && w.audio.state === 'running'", 5000);
    await waitEvent('add-scene 300', from);
    from = await eventCount();
    await click([256, 280]);  // Easy
    await waitEvent('add-scene 200', from);
    from = await eventCount();
    await click([160, 240]);  // the first picture
    await waitFrames(3);
    await click([320, 520]);  // 決定
    await waitEvent('add-scene 400', from);
    await waitFrames(200);  // preparation and the opening wipe, then the instructions wait
    from = await eventCount();
    await click(rest);
    await waitEvent('sound-play res/snd/decide.wav once', from);
    await page.mouse.move(2, 2);  // off the canvas: no hover outline
    await waitFrames(10);
    await compare('the board before any move', native.before, barHeight);

    // A tap turns the hexagon anticlockwise, as a left click does.
    const [hx, hy] = await toPage(hexagon);
    from = await eventCount();
    await page.touchscreen.tap(hx, hy);
    await waitEvent('sound-play res/snd/rotate.wav once', from);
    await waitFrames(20);
    await compare('the board after a tap', native.left, barHeight);

    // A long press turns it clockwise, as a right click does.
    const cdp = await context.newCDPSession(page);
    from = await eventCount();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: hx, y: hy }] });
    await page.waitForTimeout(700);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitEvent('sound-play res/snd/rotate.wav once', from);
    await waitFrames(20);
    await compare('the board after a long press', native.right, barHeight);
    
    // A phone held upright: the frame spans the width, centred; a tap still lands on the hexagon.
    await page.setViewportSize({ width: 390, height: 844 });
    // The page refits on its resize event, which may come after the new viewport is reported.
    await page.waitForFunction(() => Math.abs(document.getElementById('canvas').getBoundingClientRect().width - 390) < 1,
                               null, { timeout: 5000 }).catch(() => {});
    const upright = await box();
    assert.ok(Math.abs(upright.width - 390) < 1 && Math.abs(upright.left) < 1 &&
              Math.abs(upright.top - (844 - 390) / 2) < 1, `canvas fits the upright viewport: ${JSON.stringify(upright)}`);
    from = await eventCount();
    const [ux, uy] = await toPage(hexagon);
    await page.touchscreen.tap(ux, uy);
    await waitEvent('sound-play res/snd/rotate.wav once', from);
    await waitFrames(20);
    await compare('the board after a tap on an upright phone', native.left, barHeight);

    // Escape asks the quit question in the game's own dialog; "No" plays on, "Yes" goes back to the
    // title (a page has no program to end).
    from = await eventCount();
    await page.keyboard.press('Escape');
    await waitEvent('key Escape', from);
    await waitWeb(`w.events.slice(${from}).some((e) => / message /.test(e))`);
    await page.keyboard.press('n');
    await waitFrames(5);
    assert.equal(await page.isVisible('#ended'), false, 'the game goes on after "No"');
    await page.keyboard.press('Escape');
    await waitFrames(5);
    from = await eventCount();
    await page.keyboard.press('y');
    await waitEvent('add-scene 100', from);

    // A new game by keys alone, then a gamepad, screen for screen as the native runner has it.
    // Moving pictures are left out: the status bar on the board, the blinking prompt of the
    // instructions.
    const prompt = [420, 452];
    const settles = async (what, pictures, skip) => {
      let difference = null;
      for (let tries = 0; tries < 100; tries++) {
        const actual = await canvasPixels();
        for (const expected of pictures) {
          const masked = Buffer.from(actual);
          for (const [from, to] of skip) {
            expected.copy(masked, from * 640 * 4, from * 640 * 4, to * 640 * 4);
          }
          difference = pixelDifference(expected, masked, 0);
          if (difference === null) return;
        }
        await page.waitForTimeout(100);
      }
      assert.fail(`${what}: the canvas never matched the native frame; last at ${difference}`);
    };
    await page.addInitScript(fakeGamepad);
    await page.goto(`${origin}${base}?seed=${seed}`);
    await waitWeb('w.frames >= 60', 60000);
    await page.mouse.move(2, 2);  // off the canvas, where it stays
    let playing = false;
    for (let i = 0; i < walkSteps.length; i++) {
      const step = walkSteps[i];
      if (step.key) {
        await page.keyboard.press(step.key);
      } else if (step.padButton !== undefined) {
        await page.evaluate((b) => { window.testGamepad.buttons[b].pressed = true; }, step.padButton);
        await waitFrames(3);  // read once a frame
        await page.evaluate((b) => { window.testGamepad.buttons[b].pressed = false; }, step.padButton);
      } else {
        await page.evaluate((a) => { window.testGamepad.axes[0] = a[0]; window.testGamepad.axes[1] = a[1]; }, step.stick);
        await waitFrames(3);  // a flick, well short of the repeat's delay
        await page.evaluate(() => { window.testGamepad.axes[0] = 0; window.testGamepad.axes[1] = 0; });
      }
      playing = playing || i === 6;
      const skip = playing ? [[0, barHeight]] : i === 5 ? [prompt] : [];
      await settles(`step ${i + 1} (${step.line}${step.key ? '' : ' by the gamepad'})`, walk[i], skip);
    }

    const elapsed = (Date.now() - started) / 1000;
    const outside = served.paths.filter((p) => !p.startsWith(base));
    assert.deepEqual(outside, [], 'requests outside the site');
    assert.deepEqual(problems, []);
    console.log(`browser test: passed in ${elapsed.toFixed(1)} s; download ${(served.bytes / 1048576).toFixed(2)} MiB ` +
                `(${served.bytes} bytes in ${served.paths.length} requests); first frame ${Math.round(firstFrameMs)} ms ` +
                'after the start of navigation');
  } catch (error) {
    // The game's last events tell where it stood.
    try {
      const page = context.pages()[0];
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
  console.error(`browser test: FAILED: ${error.message}`);
  process.exit(1);
});
