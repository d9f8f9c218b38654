// The page around the game in Debian's Chromium: laid out before its script runs, its sounds decoded to the WAVs they stand for, files that fail named and fetched again, storage that cannot keep said once.
//
//   node tests/web/page_test.js SITE_DIR
//
// Serves a copy of SITE_DIR from 127.0.0.1 and drives /usr/bin/chromium through playwright-core
// (NODE_PATH must find it). Exit status 0 when all is well.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, launchChromium, gameProbe } = require('./site_support');

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: page_test.js SITE_DIR');
  process.exit(2);
}

const boxes = (page) => page.evaluate(() => {
  const out = {};
  for (const el of document.querySelectorAll('canvas, #page-buttons button')) {
    if (!el.getClientRects().length) continue;  // not shown at all
    const r = el.getBoundingClientRect();
    out[el.id] = [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 4) / 4);
  }
  return out;
});

// A WAV's channels, rate, sample frames and loudest sample (16-bit PCM), from its chunks.
function wavInfo(bytes) {
  const b = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length);
  assert.equal(b.toString('ascii', 0, 4) + b.toString('ascii', 8, 12), 'RIFFWAVE');
  let at = 12, format = null;
  while (at + 8 <= b.length) {
    const id = b.toString('ascii', at, at + 4), size = b.readUInt32LE(at + 4);
    if (id === 'fmt ') format = { pcm: b.readUInt16LE(at + 8), channels: b.readUInt16LE(at + 10), rate: b.readUInt32LE(at + 12), bits: b.readUInt16LE(at + 22) };
    if (id === 'data') {
      assert.ok(format && format.pcm === 1 && format.bits === 16, `16-bit PCM: ${JSON.stringify(format)}`);
      let loudest = 0;
      for (let i = at + 8; i + 1 < at + 8 + size; i += 2) loudest = Math.max(loudest, Math.abs(b.readInt16LE(i)));
      return { channels: format.channels, rate: format.rate, frames: size / 2 / format.channels, loudest };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error('no data chunk');
}

async function main() {
  const started = Date.now();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-page-'));
  const site = path.join(work, 'site');
  fs.cpSync(path.resolve(siteDir), site, { recursive: true });
  const { server } = await serve(site, '/');
  const address = `http://127.0.0.1:${server.address().port}/`;
  const context = await launchChromium(chromium, path.join(work, 'profile'), {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
  });
  // No worker: each load here must reach the server as it is now.
  await context.route('**/sw.js', (route) => route.abort());
  let stage = 'start';
  try {
    const page = context.pages()[0] || await context.newPage();
    const { waitWeb } = gameProbe(page);

    // ---- every box in its final place before page.js has run: nothing moves once shown -----
    stage = 'layout';
    for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }, { width: 1280, height: 720 }]) {
      await page.setViewportSize(viewport);
      await page.route('**/page.js', (route) => route.abort());
      await page.goto(address);
      const before = await boxes(page);
      await page.unroute('**/page.js');
      await page.goto(address);
      await waitWeb('w.frames >= 2', 60000);
      assert.deepEqual(before, await boxes(page), `the same boxes without the script, ${JSON.stringify(viewport)}`);
      const buttons = Object.entries(before).filter(([id]) => id !== 'canvas');
      for (const [id, [left, top, width, height]] of buttons) {
        assert.ok(width >= 48 && height >= 48, `${id} is at least 48 px: ${width} × ${height}`);
        assert.ok(left >= 0 && top >= 0 && left + width <= viewport.width && top + height <= viewport.height, `${id} on screen`);
      }
    }
    await page.setViewportSize({ width: 390, height: 844 });
    // A browser without full screen (an iPhone's): 全画面 is not there from the start.
    const bare = await context.newPage();
    await bare.addInitScript(() => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }));
    await bare.route('**/page.js', (route) => route.abort());
    await bare.goto(address);
    const bareBefore = await boxes(bare);
    await bare.unroute('**/page.js');
    await bare.goto(address);
    await gameProbe(bare).waitWeb('w.frames >= 2', 60000);
    assert.deepEqual(bareBefore, await boxes(bare), 'the same boxes without full screen');
    assert.equal(bareBefore['page-fullscreen'], undefined, 'no 全画面 without full screen');
    await bare.close();

    // ---- the big 一つ戻す and 完成形を見る: usable when the game's own act, doing what they do --
    stage = 'big buttons';
    const probe = gameProbe(page);
    await page.goto(address + '?seed=11');
    await waitWeb('w.frames >= 10', 60000);
    const toPage = async ([x, y]) => {
      const r = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect())));
      return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640];
    };
    const tap = async (point) => page.touchscreen.tap(...await toPage(point));
    const usable = () => page.evaluate(() => ['page-peek', 'page-undo'].map((id) => !document.getElementById(id).disabled));
    assert.deepEqual(await usable(), [false, false], 'on the title');
    let from = await probe.eventCount();
    for (const [point, event] of [[[320, 380], 'add-scene 300'], [[256, 280], 'add-scene 200'], [[160, 240], null],
                                  [[320, 520], 'add-scene 400']]) {
      await tap(point);
      if (event) await probe.waitEvent(event, from); else await probe.waitFrames(3);
    }
    await probe.waitFrames(200);  // to the instructions
    assert.deepEqual(await usable(), [false, false], 'on the instructions');
    await tap([5, 635]);
    await probe.waitEvent('sound-play res/snd/decide.wav once', from);
    await page.waitForFunction(() => !document.getElementById('page-peek').disabled, null, { timeout: 5000 });
    assert.deepEqual(await usable(), [true, false], 'in play before a move');
    // Held, the finished picture shows as with the mouse resting on the game's own button.
    const board = () => page.evaluate(() => Array.from(
      document.getElementById('canvas').getContext('2d').getImageData(0, 64, 640, 576).data.filter((v, i) => i % 97 === 0)).join());
    const pieces = await board();
    await page.mouse.move(...await toPage([440, 32]));
    await probe.waitFrames(4);
    const finished = await board();
    assert.ok(finished !== pieces, 'resting on the game\'s button shows the finished picture');
    await page.mouse.move(...await toPage([5, 635]));
    await probe.waitFrames(4);
    await page.hover('#page-peek');
    await page.mouse.down();
    await probe.waitFrames(4);
    assert.ok(await board() === finished, 'held, 完成形を見る shows the finished picture');
    await page.mouse.up();
    await probe.waitFrames(4);
    assert.ok(await board() === pieces, 'let go, the pieces again');
    // A move, then 一つ戻す: the same events as a click on the game's own button.
    from = await probe.eventCount();
    await tap([320, 400]);
    await probe.waitEvent('sound-play res/snd/rotate.wav once', from);
    await page.waitForFunction(() => !document.getElementById('page-undo').disabled, null, { timeout: 5000 });
    await probe.waitFrames(20);
    from = await probe.eventCount();
    await page.tap('#page-undo');
    await probe.waitEvent('sound-play res/snd/undo.wav once', from);
    await page.waitForFunction(() => document.getElementById('page-undo').disabled, null, { timeout: 5000 });
    await probe.waitFrames(20);
    const byPage = (await probe.web(`w.events.slice(${from})`)).map((e) => e.replace(/^\d+ /, ''));
    from = await probe.eventCount();
    await tap([320, 400]);
    await probe.waitEvent('sound-play res/snd/rotate.wav once', from);
    await probe.waitFrames(20);
    from = await probe.eventCount();
    await tap([568, 32]);
    await probe.waitEvent('sound-play res/snd/undo.wav once', from);
    await probe.waitFrames(20);
    const byGame = (await probe.web(`w.events.slice(${from})`)).map((e) => e.replace(/^\d+ /, ''));
    assert.deepEqual(byPage, byGame, 'the events of 一つ戻す and of a tap on the game\'s own');

    // ---- a browser in English: the page's words in English before the first paint, its manifest
    // too, and the title's language button switches the game and the page at once ---------------
    stage = 'english';
    const english = await launchChromium(chromium, path.join(work, 'profile-en'), {
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, locale: 'en-US',
    });
    await english.route('**/sw.js', (route) => route.abort());
    try {
      const en = english.pages()[0] || await english.newPage();
      const enProbe = gameProbe(en);
      const said = () => en.evaluate(() => ({
        lang: document.documentElement.lang,
        manifest: document.getElementById('manifest').getAttribute('href'),
        words: Array.from(document.querySelectorAll('#loading-text, #page-buttons button'), (el) => el.textContent),
      }));
      const inEnglish = { lang: 'en', manifest: 'manifest-en.webmanifest', words: ['Loading…', 'Sound on', 'Full screen', 'Quit', 'Peek', 'Undo'] };
      const inJapanese = { lang: 'ja', manifest: 'manifest.webmanifest', words: ['読み込み中…', '音 オン', '全画面', 'やめる', '完成形を見る', '一つ戻す'] };
      await en.route('**/page.js', (route) => route.abort());
      await en.goto(address);
      assert.deepEqual(await said(), inEnglish, 'before page.js has run');
      const enBefore = await boxes(en);
      const manifest = await en.evaluate(async () => (await fetch('manifest-en.webmanifest')).json());
      assert.deepEqual([manifest.name, manifest.short_name, manifest.lang], ['Quorenta', 'Quorenta', 'en']);
      await en.unroute('**/page.js');
      await en.goto(address);
      await enProbe.waitWeb('w.frames >= 10', 60000);
      assert.deepEqual(await boxes(en), enBefore, 'the same boxes in English once the game runs');
      assert.equal(await en.title(), 'Quorenta', 'the game plays English');
      const r = await en.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect())));
      await en.touchscreen.tap(r.left + 576.5 * r.width / 640, r.top + 32.5 * r.height / 640);
      await en.waitForFunction(() => document.documentElement.lang === 'ja', null, { timeout: 5000 });
      assert.equal(await en.title(), 'クォレンタ', 'the game switched');
      assert.deepEqual({ ...await said(), words: (await said()).words.slice(1) }, { ...inJapanese, words: inJapanese.words.slice(1) },
                       'the page switched with it');
      await en.route('**/page.js', (route) => route.abort());
      await en.goto(address);
      assert.deepEqual(await said(), inJapanese, 'the next visit starts in the language last played');
    } finally {
      await english.close();
    }

    // ---- the sounds, fetched as Opus, reach the game as WAVs as long as those they were made from,
    // decoded in the fetch worker or, without one, on the page ----------------------------------
    stage = 'sounds';
    for (const way of ['worker', 'page']) {
      const sounds = await context.newPage();
      if (way === 'page') await sounds.addInitScript(() => Object.defineProperty(window, 'Worker', { value: undefined }));
      await sounds.goto(address);
      await gameProbe(sounds).waitWeb('w.late && w.late.done', 60000);
      const got = await sounds.evaluate(() => Object.keys(Module.quorentaPackedSounds).map((name) => {
        const bytes = FS.readFile('/' + name);
        let text = '';
        for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
        return [name, text];
      }));
      assert.equal(got.length, 6);
      for (const [name, text] of got) {
        const wav = wavInfo(Buffer.from(text, 'latin1')), source = wavInfo(fs.readFileSync(path.join(site, name)));
        const frames = source.frames * wav.rate / source.rate;
        assert.ok(wav.channels === source.channels && Math.abs(wav.frames - frames) <= 1,
                  `${name} by the ${way}: ${JSON.stringify(wav)}, made from ${JSON.stringify(source)}`);
        assert.ok(wav.loudest > source.loudest / 2, `${name} by the ${way} is not silent: ${wav.loudest}`);
      }
      await sounds.close();
    }

    // ---- a file that fails is named, with what to try, and its button fetches it again ------
    stage = 'missing file';
    const wasm = path.join(site, 'quorenta.wasm');
    fs.renameSync(wasm, wasm + '.away');
    await page.goto(address);
    await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
    assert.match(await page.textContent('#ended-text'), /「quorenta\.wasm」を読み込めませんでした/);
    assert.match(await page.textContent('#ended-hint'), /接続を確かめて/);
    assert.equal(await page.textContent('#restart'), 'もう一度読み込む');
    fs.renameSync(wasm + '.away', wasm);
    const navigations = [];
    page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigations.push(f.url()); });
    await page.tap('#restart');
    await waitWeb('w.frames >= 10', 60000);
    assert.deepEqual(navigations, [], 'the file is fetched again without a reload');
    assert.equal(await page.isVisible('#ended'), false);

    // ---- opened as a file: the words for that case ------------------------------------------
    stage = 'file://';
    await page.goto('file://' + path.join(site, 'index.html'));
    await page.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
    assert.match(await page.textContent('#ended-text'), /「quorenta\.(data|wasm)」.*を読み込めませんでした/);
    assert.match(await page.textContent('#ended-hint'), /file:\/\/.*ウェブサーバー/);

    // ---- storage that refuses: said once on the page, and the game plays on ----------------
    stage = 'storage refused';
    await page.addInitScript(() => {
      localStorage.removeItem('quorenta/keeper');  // no earlier page's claim on the store
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await page.goto(address);
    await waitWeb('w.frames >= 10', 60000);
    assert.equal(await page.isVisible('#notice'), false, 'nothing said before a write');
    from = await probe.eventCount();
    await page.tap('#page-sound');  // the setting is written
    await probe.waitEvent('mute on', from);
    await page.waitForSelector('#notice', { state: 'visible', timeout: 5000 });
    assert.match(await page.textContent('#notice'), /続きを保存できません/);
    await page.evaluate(() => { document.getElementById('notice').hidden = true; });
    await page.tap('#page-sound');
    await probe.waitEvent('mute off', from);
    await probe.waitFrames(10);
    assert.equal(await page.isVisible('#notice'), false, 'said once');

    console.log(`page test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    error.message = `${stage}: ${error.message}`;
    throw error;
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`page test: FAILED: ${error.message}`);
  process.exit(1);
});
