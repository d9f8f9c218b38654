// Measures the page's import of one own picture in Debian's Chromium: the page's long tasks (over 50 ms) and its longest gap between animation frames while the file is decoded and imported.
//
//   NODE_PATH=build-web/web-test/node_modules node tools/measure_web_picture_import.js build-web/site PICTURE [ROUNDS]
//
// A 24-megapixel photo for it: convert -size 6000x4000 gradient:'#c04020'-'#2040c0' -attenuate 0.4
// +noise Gaussian -quality 90 big.jpg (ImageMagick). Each round is a fresh profile.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, launchChromium, gameProbe } = require('../tests/web/site_support');

const [siteDir, picture, roundsArg] = process.argv.slice(2);
if (!siteDir || !picture) {
  console.error('usage: measure_web_picture_import.js SITE_DIR PICTURE [ROUNDS]');
  process.exit(2);
}

async function round(address, work, n) {
  const context = await launchChromium(chromium, path.join(work, `profile-${n}`), { viewport: { width: 1280, height: 720 } });
  await context.route('**/sw.js', (route) => route.abort());
  try {
    const page = context.pages()[0] || await context.newPage();
    const { web, waitWeb, eventCount, waitEvent } = gameProbe(page);
    const click = async ([x, y]) => {
      const r = await page.evaluate(() => {
        const b = document.getElementById('canvas').getBoundingClientRect();
        return { left: b.left, top: b.top, width: b.width, height: b.height };
      });
      await page.mouse.click(r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 640);
    };
    await page.goto(address);
    await waitWeb('w.frames >= 2', 60000);
    let from = await eventCount();
    await click([320, 380]);
    await waitEvent('add-scene 300', from);
    from = await eventCount();
    await click([256, 280]);
    await waitEvent('add-scene 200', from);
    await waitWeb('w.late && w.late.done', 60000);
    await page.waitForTimeout(1000);
    await page.evaluate(() => {
      window.measured = { tasks: [], gap: 0 };
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.measured.tasks.push(Math.round(e.duration));
      }).observe({ type: 'longtask' });
      let last = performance.now();
      const tick = (t) => {
        window.measured.gap = Math.max(window.measured.gap, t - last);
        last = t;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    from = await eventCount();
    const started = Date.now();
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), click([320, 584])]);
    await chooser.setFiles(picture);
    await waitWeb(`w.events.slice(${from}).some((e) => / picture-(added|refused) /.test(e))`, 60000);
    const took = Date.now() - started;
    await page.waitForTimeout(500);
    const measured = await page.evaluate(() => window.measured);
    const outcome = (await web(`w.events.slice(${from})`)).find((e) => / picture-/.test(e));
    console.log(`round ${n}: ${outcome}; ${took} ms from the pick; long tasks ${JSON.stringify(measured.tasks)}; ` +
                `longest gap between animation frames ${Math.round(measured.gap)} ms`);
  } finally {
    await context.close();
  }
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-measure-'));
  const { server } = await serve(path.resolve(siteDir), '/');
  const address = `http://127.0.0.1:${server.address().port}/`;
  try {
    for (let n = 1; n <= Number(roundsArg || 3); n++) await round(address, work, n);
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
