// Every hand on every screen in Debian's Chromium, by the table tests/hands_table.txt; and the page's own buttons by keys, やめる after 続きから.
//
//   node tests/web/hands_test.js SITE_DIR
//
// Plays each cell of the table the page can give (mouse, quick click, tap, long press, keys; a
// page in a test browser has no game controller) on a phone-sized page with touch, each from its
// screen, and checks the game's event log. Exit status 0 when all is well.
//
// The game runs on its own clock, 60 frames a second, so the cells mostly wait for frames: they
// are played on a few pages at once (QUORENTA_HANDS_PAGES, 4 unless set), each page on its own
// origin, so each has its own storage and kept game.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, launchChromium, gameProbe } = require('./site_support');

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: hands_test.js SITE_DIR');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const kinds = ['mouse', 'quick', 'tap', 'long', 'keys', 'pad'];
const rest = [5, 635];
const hexagon = [320, 400];
// The rows' screens the page reaches here; the results need a solved game, which only the runner's
// table test plays.
const reachable = new Set(['title', 'credits', 'difficulty', 'picture', 'instructions', 'play', 'played', 'quit', 'resume']);
// The runner's key names as the page's.
const keyNames = { Return: 'Enter', Down: 'ArrowDown', Up: 'ArrowUp', Left: 'ArrowLeft', Right: 'ArrowRight', Tab: 'Tab' };
const pageCount = Math.max(1, Number(process.env.QUORENTA_HANDS_PAGES || 4));

// The table, as tests/support/hands_table.cpp reads it.
function readTable() {
  const rows = [];
  for (const line of fs.readFileSync(path.join(root, 'tests/hands_table.txt'), 'utf8').split('\n')) {
    const w = line.trim().split(/\s+/);
    if (!w[0] || w[0].startsWith('#')) continue;
    const cells = w.slice(w.length - kinds.length);
    rows.push({ name: w[0], from: w[1], x: Number(w[2]), y: Number(w[3]),
                expect: w.slice(4, w.length - kinds.length).join(' '), cells });
  }
  assert.ok(rows.length > 0, 'the table has rows');
  return rows;
}

// A page in a window of its own: a browser animates only the tab in front, and the game waits
// for animation frames.
async function newWindow(context) {
  const blank = context.pages().find((p) => !p.quorentaTaken);
  const page = blank || await (async () => {
    const browser = await context.browser().newBrowserCDPSession();
    const made = context.waitForEvent('page');
    await browser.send('Target.createTarget', { url: 'about:blank', newWindow: true });
    await browser.detach();
    return made;
  })();
  page.quorentaTaken = true;
  return page;
}

// One page on its own origin, and the moves the cells are made of.
// A page of the origin's own that only reaches its storage (no icon asked for, so no 404).
const storagePage = '<!doctype html><link rel="icon" href="data:,"><title>storage</title>';
async function openHands(context, siteDir, problems) {
  const { server } = await serve(path.resolve(siteDir), '/', { pages: { 'storage.html': storagePage } });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const address = `${origin}/?seed=7`;
  const page = await newWindow(context);
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const cdp = await context.newCDPSession(page);

  const { web, waitWeb, waitFrames, eventCount, waitEvent } = gameProbe(page);
  const seen = (text, from) => web(`w.events.slice(${from}).some((e) => e.endsWith(' ${text}'))`);
  const toPage = async ([x, y]) => {
    const r = await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640];
  };
  const click = async (point) => page.mouse.click(...await toPage(point));
  const clickFor = async (point, text) => {
    const from = await eventCount();
    await click(point);
    await waitEvent(text, from);
  };
  // A page whose storage holds `kept` (a game as the page keeps it), or nothing: the game left
  // now is kept as the page goes, so it is replaced after.
  const fresh = async (kept = null) => {
    await page.goto('about:blank');
    await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'local_storage' });
    if (kept) {
      await page.goto(`${origin}/storage.html`);
      await page.evaluate((entries) => { for (const [k, v] of entries) localStorage.setItem(k, v); }, kept);
    }
    await page.goto(address);
    await waitWeb('w.frames >= 30', 60000);
  };
  // A game after one turn, kept as the page goes: the storage but the claim of the tab that wrote it.
  const keep = async () => {
    await hands.reach('played');
    await page.goto('about:blank');
    await page.goto(`${origin}/storage.html`);
    return page.evaluate(() => Object.keys(localStorage).filter((k) => k !== 'quorenta/keeper')
      .map((k) => [k, localStorage.getItem(k)]));
  };

  // Each screen reached from a fresh page by mouse clicks, the mouse then resting off the board;
  // the question to go on from the kept game (keptGame(), set by the caller).
  const hands = { page, cdp, server, web, waitWeb, waitFrames, eventCount, seen, waitEvent, toPage, stage: '' };
  hands.reach = async (from) => {
    if (from === 'resume') {
      await fresh(await hands.keptGame());
      await waitEvent('message 続きから | 前回のゲームの続きを遊びますか?', 0, 60000);
      await waitFrames(5);
      return;
    }
    await fresh();
    if (from === 'title') return;
    if (from === 'credits') {
      await clickFor([320, 450], 'add-scene 150');
      await waitFrames(10);
      return;
    }
    await clickFor([320, 380], 'add-scene 300');
    await waitFrames(10);
    if (from === 'difficulty') return;
    await clickFor([256, 280], 'add-scene 200');
    await waitFrames(10);
    await click([160, 240]);
    await waitFrames(5);
    if (from === 'picture') return;
    await clickFor([320, 520], 'add-scene 400');
    await page.mouse.move(...await toPage(rest));
    await waitFrames(200);  // preparation and the opening wipe
    if (from === 'instructions') return;
    await clickFor(rest, 'sound-play res/snd/decide.wav once');
    await waitFrames(10);
    if (from === 'play') return;
    if (from === 'quit') {
      const at = await eventCount();
      await page.keyboard.press('Escape');
      await waitEvent('message 終了確認 | ゲームを終了しますか?', at);
      await waitFrames(5);
      return;
    }
    await clickFor(hexagon, 'sound-play res/snd/rotate.wav once');
    await page.mouse.move(...await toPage(rest));
    await waitFrames(20);
  };

  hands.keep = keep;
  return hands;
}

// One cell: the input of that kind at the row's point.
async function act(h, row, kind) {
  const { page, cdp, waitFrames, toPage } = h;
  const cell = row.cells[kinds.indexOf(kind)];
  const point = await toPage([row.x, row.y]);
  const button = cell === 'right' ? 'right' : 'left';
  if (kind === 'mouse' && cell === 'rest') {
    await page.mouse.move(...point);
    await waitFrames(30);
    await page.mouse.move(...await toPage(rest));
  } else if (kind === 'mouse') {
    await page.mouse.move(...point);
    await page.mouse.down({ button });
    await waitFrames(5);
    await page.mouse.up({ button });
  } else if (kind === 'quick') {
    await page.mouse.click(...point, { button });
  } else if (kind === 'tap') {
    await page.touchscreen.tap(...point);
  } else if (kind === 'long') {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point[0], y: point[1] }] });
    await waitFrames(45);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } else {
    for (const press of cell.split(',')) {
      const held = press.endsWith('~');
      const name = held ? press.slice(0, -1) : press;
      const key = keyNames[name] || name.toLowerCase();
      if (held) {
        await page.keyboard.down(key);
        await waitFrames(30);
        await page.keyboard.up(key);
      } else {
        await page.keyboard.press(key);
        await waitFrames(2);
      }
    }
  }
}

// What a row expects, as the page's log shows it: a turn by its sound (its way the runner's test
// reads from the game), the finished picture by the button's label while held.
const expected = (row) => (row.expect.startsWith('turn ') ? 'sound-play res/snd/rotate.wav once' : row.expect);
const peekShown = (page) => page.evaluate(() => {
  // The button turns dark while the picture shows: its middle's blue drops.
  const d = document.getElementById('canvas').getContext('2d').getImageData(400, 20, 1, 1).data;
  return d[2] < 220;
});

// The cells of a row that must do nothing, all on one arrival at the screen; then one arrival for
// each cell that does something.
function rowJobs(row) {
  const cell = (k) => row.cells[kinds.indexOf(k)];
  const nothing = kinds.filter((k) => k !== 'pad' && cell(k) === 'nothing');
  const does = kinds.filter((k) => k !== 'pad' && !['nothing', '-'].includes(cell(k)));
  const groups = (nothing.length ? [nothing] : []).concat(does.map((k) => [k]));
  return groups.map((group) => ({
    name: `${row.name} by ${group.join(', ')}`,
    from: row.from,
    cells: group.length,
    run: async (h) => {
      await h.reach(row.from);
      for (const kind of group) {
        h.stage = `${row.name} by ${kind}`;
        const must = cell(kind) !== 'nothing';
        const from = await h.eventCount();
        if (row.expect === 'peek') {
          let shown = false;
          const watching = (async () => {
            for (let i = 0; i < 40 && !shown; i++) {
              shown = await peekShown(h.page);
              await h.waitFrames(1);
            }
          })();
          await act(h, row, kind);
          await watching;
          await h.waitFrames(20);
          assert.equal(shown, true, 'the finished picture while held');
          assert.equal(await peekShown(h.page), false, 'the finished picture after');
        } else if (must) {
          await act(h, row, kind);
          await h.waitEvent(expected(row), from, 10000);
        } else {
          await act(h, row, kind);
          await h.waitFrames(90);
          assert.equal(await h.seen(expected(row), from), false, 'nothing may follow');
        }
      }
    },
  }));
}

// ---- the page's own buttons from the keyboard ---------------------------------------------------
async function pageButtonsByKeys(h) {
  const { page, eventCount, waitEvent, waitFrames } = h;
  await h.reach('play');
  const active = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  await page.focus('#canvas');
  // Tab through the board's hexagons: after the last one the page's buttons follow.
  let tabs = 0;
  while ((await active()) === 'canvas') {
    assert.ok(tabs++ < 100, 'Tab never leaves the canvas');
    await page.keyboard.press('Tab');
    await waitFrames(2);
  }
  assert.equal(await active(), 'page-sound');
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'page-fullscreen');
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'page-quit');
  // In play before a move: 完成形を見る acts, 一つ戻す has nothing to take back.
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'page-peek');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await active(), 'canvas', 'Shift+Tab comes back to the game');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  let from = await eventCount();
  await page.keyboard.press('Enter');
  await waitEvent('message 終了確認 | ゲームを終了しますか?', from);
  assert.equal(await active(), 'canvas', 'the game has the keys again after やめる');
  await page.keyboard.press('n');
  await waitEvent('answer no', from);
  // Tab from the last button comes back to the game, on its first thing (once the answer's frame
  // has made 完成形を見る usable again: a disabled button takes no focus).
  await page.waitForFunction(() => !document.getElementById('page-peek').disabled, null, { timeout: 20000 });
  await page.focus('#page-peek');
  from = await eventCount();
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'canvas', 'Tab from 完成形を見る comes back to the game');
  await waitEvent('key Tab', from);
}

// ---- やめる after はい on 続きから: usable as soon as the board shows ---------------------------
async function quitAfterResume(h) {
  const { page, web, eventCount, waitEvent, toPage } = h;
  await h.reach('resume');
  let from = await eventCount();
  await page.touchscreen.tap(...await toPage([244, 368]));
  await waitEvent('answer yes', from);
  const answered = await web('w.frames');
  await page.waitForFunction(() => !document.getElementById('page-quit').disabled, null, { timeout: 10000, polling: 10 });
  const waited = (await web('w.frames')) - answered;
  // The preparing screen (64 frames) and no more: the board's wipe has only begun.
  assert.ok(waited <= 80, `やめる usable ${waited} frames after はい`);
  from = await eventCount();
  await page.tap('#page-quit');
  await waitEvent('message 終了確認 | ゲームを終了しますか?', from);
  await page.touchscreen.tap(...await toPage([244, 368]));
  await waitEvent('answer yes', from);
  await waitEvent('add-scene 100', from, 10000);
}

async function main() {
  const rows = readTable();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-hands-'));
  const problems = [];
  const context = await launchChromium(chromium, path.join(work, 'profile'), {
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
  });
  const started = Date.now();
  const hands = [];
  let tested = 0;
  let failure = null;
  try {
    for (let i = 0; i < pageCount; i++) hands.push(await openHands(context, siteDir, problems));
    // The game kept after one turn, as the page keeps it when it goes: made once, first, and put
    // back into storage for each question to go on.
    let keptGame = null;
    for (const h of hands) h.keptGame = () => keptGame;
    const jobs = [{ name: 'the kept game', cells: 0, run: async (h) => { keptGame = h.keep(); await keptGame; } }];
    const cells = [];
    for (const row of rows) {
      if (reachable.has(row.from)) cells.push(...rowJobs(row));
    }
    cells.push({ name: 'Tab to the page buttons', from: 'play', cells: 0, run: pageButtonsByKeys });
    cells.push({ name: 'やめる after 続きから', from: 'resume', cells: 0, run: quitAfterResume });
    // The longest arrivals first, so the pages end together.
    const order = ['played', 'quit', 'play', 'resume', 'instructions', 'picture', 'difficulty', 'credits', 'title'];
    cells.sort((a, b) => order.indexOf(a.from) - order.indexOf(b.from));
    jobs.push(...cells);

    let next = 0;
    await Promise.all(hands.map(async (h) => {
      while (!failure && next < jobs.length) {
        const job = jobs[next++];
        h.stage = job.name;
        const begun = Date.now();
        try {
          await job.run(h);
          tested += job.cells;
        } catch (error) {
          error.message = `${h.stage}: ${error.message}`;
          try {
            console.error(await h.page.evaluate(() => Module.quorentaWeb.events.slice(-20).join('\n')));
          } catch (ignored) { /* the page is gone */ }
          failure = failure || error;
        }
        if (process.env.QUORENTA_HANDS_TIMES) console.log(`${job.name}: ${((Date.now() - begun) / 1000).toFixed(1)} s`);
      }
    }));
    if (failure) throw failure;
    assert.deepEqual(problems, []);
    console.log(`hands test: ${tested} cells passed in ${((Date.now() - started) / 1000).toFixed(1)} s on ${pageCount} pages`);
  } finally {
    await context.close();
    for (const h of hands) h.server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`hands test: FAILED: ${error.message}`);
  process.exit(1);
});
