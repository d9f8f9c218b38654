// The player's own pictures in the page, in Debian's Chromium: the picker opened by the click, tap or key that pressed the game's button, a drop, refusals, kept in IndexedDB across a reload, removed, and storage that refuses.
//
//   node tests/web/own_pictures_test.js SITE_DIR NATIVE_RUNNER
//
// Serves SITE_DIR from 127.0.0.1 and drives /usr/bin/chromium through playwright-core (NODE_PATH
// must find it). The native runner names the same PNG file as the page must (the same pixels make
// the same name). Exit status 0 when all is well.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, launchChromium, gameProbe } = require('./site_support');

const [siteDir, nativeRunner] = process.argv.slice(2);
if (!siteDir || !nativeRunner) {
  console.error('usage: own_pictures_test.js SITE_DIR NATIVE_RUNNER');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const fixture = (name) => path.join(root, 'tests/fixtures/pictures', name);
const ownButton = [320, 584];
const pageAfter = [592, 316];
const firstCell = [160, 240];

// The name the native runner gives a dropped file.
function nativeName(work, file) {
  const input = path.join(work, 'drop.input');
  const events = path.join(work, 'drop.events');
  const state = path.join(work, 'native-state');
  fs.rmSync(state, { recursive: true, force: true });
  // Title, Easy, the picture selection, then the drop.
  fs.writeFileSync(input, `5 tap 320 380 1\n60 tap 256 280 1\n150 drop ${file}\n`);
  execFileSync(nativeRunner, ['--input', input, '--frames', '170', '--state', state, '--events', events, '--answer', 'yes'],
               { cwd: root });
  const line = fs.readFileSync(events, 'utf8').split('\n').find((l) => / picture-added /.test(l));
  assert.ok(line, 'the native runner took the file');
  return line.split(' ').pop();
}

async function main() {
  const started = Date.now();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-own-'));
  const { server } = await serve(path.resolve(siteDir), '/');
  const address = `http://127.0.0.1:${server.address().port}/`;
  const context = await launchChromium(chromium, path.join(work, 'profile'), {
    viewport: { width: 1280, height: 720 }, hasTouch: true,
  });
  await context.route('**/sw.js', (route) => route.abort());
  let stage = 'start';
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const { web, waitWeb, waitFrames, eventCount, waitEvent } = gameProbe(page);
    const toPage = async ([x, y]) => {
      const r = await page.evaluate(() => {
        const b = document.getElementById('canvas').getBoundingClientRect();
        return { left: b.left, top: b.top, width: b.width, height: b.height };
      });
      return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640];
    };
    const click = async (point, button = 'left') => page.mouse.click(...await toPage(point), { button });
    const tap = async (point) => page.touchscreen.tap(...await toPage(point));
    const toSelection = async () => {
      let from = await eventCount();
      await click([320, 380]);
      await waitEvent('add-scene 300', from);
      from = await eventCount();
      await click([256, 280]);
      await waitEvent('add-scene 200', from);
      await waitWeb('w.chooser');
    };
      // The file chooser must open inside `press`: Playwright hears of it only then.
    const outcome = async (from) => {
      await waitWeb(`w.events.slice(${from}).some((e) => / picture-(added|refused) /.test(e))`);
      return (await web(`w.events.slice(${from})`)).find((e) => / picture-(added|refused) /.test(e)).split(' ').slice(1).join(' ');
    };
    const pick = async (press, file) => {
      const from = await eventCount();
      const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), press()]);
      await chooser.setFiles(file);
      return outcome(from);
    };
    const storedNames = () => page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('quorenta', 1);
      open.onsuccess = () => {
        const keys = open.result.transaction('pictures').objectStore('pictures').getAllKeys();
        keys.onsuccess = () => { resolve(keys.result.slice().sort()); open.result.close(); };
        keys.onerror = () => reject(keys.error);
      };
      open.onerror = () => reject(open.error);
    }));

    stage = 'load';
    await page.goto(address);
    await waitWeb('w.frames >= 2', 60000);
    // Nothing opened before the picture selection: no box, and no picker from a click elsewhere.
    assert.equal(await web('!!w.chooser'), false, 'no picker box on the title');
    await toSelection();
    assert.deepEqual(await web('[w.chooser.x1, w.chooser.y1, w.chooser.x2, w.chooser.y2]'), [240, 568, 400, 600]);

    // ---- picked by a mouse click: the same pixels make the same name as on the desktop ------
    stage = 'click';
    const pngName = nativeName(work, fixture('rgb8.png'));
    assert.equal(await pick(() => click(ownButton), fixture('rgb8.png')), `picture-added ${pngName}`);
    await waitFrames(5);
    assert.deepEqual(await storedNames(), [`pictures/${pngName}.png`]);

    // ---- by a tap, a JPEG turned upright by its EXIF ---------------------------------------
    stage = 'tap';
    const jpeg = await pick(() => tap(ownButton), fixture('orientation6.jpg'));
    assert.match(jpeg, /^picture-added [0-9a-f]{32}$/);
    const jpegName = jpeg.split(' ')[1];
    // A long press there is the game's right click: no picker.
    let opened = false;
    page.once('filechooser', () => { opened = true; });
    const [lx, ly] = await toPage(ownButton);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: lx, y: ly }] });
    await page.waitForTimeout(700);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(10);
    assert.equal(opened, false, 'a long press opens no picker');

    // ---- by the keyboard: Tab to the button, Enter; a file that is no picture refused -------
    stage = 'key';
    await page.mouse.move(5, 5);
    for (let i = 0; i < 12 && !(await web('w.chooser && w.chooser.focused')); i++) {
      await page.keyboard.press('Tab');
      await waitFrames(2);
    }
    assert.ok(await web('w.chooser.focused'), 'Tab reaches the button');
    let from = await eventCount();
    assert.equal(await pick(() => page.keyboard.press('Enter'), fixture('not-a-picture.txt')), 'picture-refused unreadable');
    await waitWeb(`w.events.slice(${from}).some((e) => / message 自分の画像 \\| 読み込めない/.test(e))`);
    // The game's own box says why; Enter answers it.
    await page.keyboard.press('Enter');
    await waitFrames(5);

    // ---- refusals from the header, before decoding: a decompression bomb, too small -----------
    stage = 'refusals';
    for (const [file, word] of [['64mp-plus.png', 'too-large'], ['63px.webp', 'too-small'], ['corrupt.png', 'unreadable']]) {
      await page.mouse.move(5, 5);
      await waitFrames(2);
      assert.equal(await pick(() => click(ownButton), fixture(file)), `picture-refused ${word}`, file);
      await page.keyboard.press('Enter');
      await waitFrames(5);
    }

    // ---- a drop on the page while the selection shows ---------------------------------------
    stage = 'drop';
    from = await eventCount();
    const webp = fs.readFileSync(fixture('lossless.webp')).toString('base64');
    await page.evaluate((data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'lossless.webp', { type: 'image/webp' }));
      const canvas = document.getElementById('canvas');
      canvas.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, webp);
    const dropped = await outcome(from);
    assert.match(dropped, /^picture-added [0-9a-f]{32}$/);
    // The lossless WebP holds the PNG's pixels: one picture, moved to the front.
    assert.equal(dropped.split(' ')[1], pngName, 'the same pixels, the same picture');
    await waitFrames(5);
    const kept = [pngName, jpegName].map((n) => `pictures/${n}.png`).sort();
    assert.deepEqual(await storedNames(), kept);

    // ---- kept across a reload: listed from IndexedDB, their bytes come after the first frame ----
    stage = 'reload';
    await page.reload();
    await waitWeb('w.frames >= 2', 60000);
    await toSelection();
    await waitWeb(`['${jpegName}', '${pngName}'].every((n) => w.late.state['localStorage/pictures/' + n + '.png'] == 'there')`);
    assert.deepEqual(await storedNames(), kept);

    // ---- removed: the page of own pictures, a right click on the newest, はい -----------------
    stage = 'removal';
    from = await eventCount();
    await click(pageAfter);
    await waitFrames(5);
    await click(firstCell, 'right');
    await waitWeb(`w.events.slice(${from}).some((e) => / message 自分の画像 \\| この画像を削除/.test(e))`);
    await page.keyboard.press('y');
    await waitFrames(10);
    assert.deepEqual(await storedNames(), [`pictures/${jpegName}.png`]);

    // ---- IndexedDB refusing (full): said once on the page, the picture plays on this visit -----
    stage = 'storage refused';
    await page.addInitScript(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await page.reload();
    await waitWeb('w.frames >= 2', 60000);
    await toSelection();
    assert.equal(await page.isVisible('#notice'), false, 'nothing said before a write');
    const added = await pick(() => click(ownButton), fixture('rgba8.png'));
    assert.match(added, /^picture-added [0-9a-f]{32}$/);
    await page.waitForSelector('#notice', { state: 'visible', timeout: 5000 });
    assert.deepEqual(await storedNames(), [`pictures/${jpegName}.png`]);
    assert.ok(await web(`FS.analyzePath('/localStorage/pictures/${added.split(' ')[1]}.png').exists`), 'kept for this visit');
    assert.deepEqual(errors, [], 'no page errors');
    console.log(`own_pictures_test: ok (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (err) {
    console.error(`own_pictures_test: failed at ${stage}`);
    try {
      console.error((await context.pages()[0].evaluate(() => Module.quorentaWeb.events.slice(-25))).join('\n'));
    } catch (e) {
    }
    throw err;
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
