// Audits the browser site with tools nobody on the project wrote: Lighthouse (mobile and desktop presets, plain and gzip server, median of runs) and axe-core.
//
//   bash tools/audit-web.sh [RUNS]
//
// which installs the versions in tools/audit/package-lock.json into build-web/audit/ and runs
//
//   NODE_PATH=build-web/audit/node_modules node tools/audit_web.js SITE_DIR [RUNS]
//
// The site is served from 127.0.0.1 by the browser tests' static server (no validators, no
// caching headers; with gzip when asked), each run in a fresh profile of Debian's Chromium.
// Prints, for each preset and server, the median of RUNS runs (3 by default) of the four scores and
// the timings, and every audit that failed in any run; then axe-core's violations on the title,
// upright at phone size with touch. QUORENTA_AUDIT=mobile-plain,desktop-gzip (say) runs only
// those Lighthouse runs; QUORENTA_AUDIT_KEEP=DIR keeps each run's report there (mobile-plain-1.json, ...).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const { serve, chromiumArgs } = require('../tests/web/site_support');

const [siteDir, runsArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: audit_web.js SITE_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 3);
// QUORENTA_AUDIT=mobile-plain,desktop-gzip (say) runs only those.
const only = process.env.QUORENTA_AUDIT ? process.env.QUORENTA_AUDIT.split(',') : null;
const keep = process.env.QUORENTA_AUDIT_KEEP || '';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};

// The figures of one Lighthouse report.
function figures(lhr) {
  const score = (id) => Math.round((lhr.categories[id].score || 0) * 100);
  const value = (id) => lhr.audits[id] ? lhr.audits[id].numericValue : NaN;
  const failed = [];
  for (const id of ['accessibility', 'best-practices', 'seo', 'performance']) {
    for (const ref of lhr.categories[id].auditRefs) {
      const audit = lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < (id === 'performance' ? 0.9 : 1)) failed.push(ref.id);
    }
  }
  let lcpElement = '';
  try {
    lcpElement = lhr.audits['largest-contentful-paint-element'].details.items[0].items[0].node.snippet;
  } catch (ignored) { /* none */ }
  return {
    performance: score('performance'), accessibility: score('accessibility'),
    bestPractices: score('best-practices'), seo: score('seo'),
    cls: value('cumulative-layout-shift'), tbt: value('total-blocking-time'),
    fcp: value('first-contentful-paint'), lcp: value('largest-contentful-paint'),
    bytes: value('total-byte-weight'), failed, lcpElement,
    longTasks: ((lhr.audits['long-tasks'] || {}).details || { items: [] }).items
      .map((t) => `${Math.round(t.duration)} ms at ${Math.round(t.startTime)} (${path.basename(t.url || '') || 'page'})`),
  };
}

// Lighthouse and its Chrome launcher are ES modules, which NODE_PATH does not find: their files
// are found as require() finds the packages.
const esm = (name, file) => import(url.pathToFileURL(path.join(path.dirname(require.resolve(`${name}/package.json`)), file)).href);

async function main() {
  const { default: lighthouse } = await esm('lighthouse', 'core/index.js');
  const chromeLauncher = await esm('chrome-launcher', 'dist/index.js');
  const { default: desktopConfig } = await esm('lighthouse', 'core/config/desktop-config.js');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorenta-audit-'));
  const launch = async (name) => chromeLauncher.launch({
    chromePath: '/usr/bin/chromium',
    chromeFlags: ['--headless=new', ...chromiumArgs],
    userDataDir: fs.mkdtempSync(path.join(work, name)),
    logLevel: 'silent',
  });
  try {
    console.log(`Lighthouse ${require('lighthouse/package.json').version}, axe-core ${require('axe-core/package.json').version}, ` +
                `${runs} run(s) each, ${new Date().toISOString()}`);
    console.log('preset   server  perf a11y bp  seo  CLS    TBT ms  FCP ms  LCP ms  bytes');
    for (const gzip of [false, true]) {
      const { server } = await serve(path.resolve(siteDir), '/', { gzip });
      const url = `http://127.0.0.1:${server.address().port}/`;
      for (const preset of ['mobile', 'desktop']) {
        if (only && !only.includes(`${preset}-${gzip ? 'gzip' : 'plain'}`)) continue;
        const all = [];
        for (let i = 0; i < runs; i++) {
          const chrome = await launch('lh-');
          try {
            const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' },
                                            preset === 'desktop' ? desktopConfig : undefined);
            all.push(figures(result.lhr));
            if (keep) {
              fs.mkdirSync(keep, { recursive: true });
              fs.writeFileSync(path.join(keep, `${preset}-${gzip ? 'gzip' : 'plain'}-${i + 1}.json`), result.report);
            }
          } finally {
            await chrome.kill();
          }
        }
        const m = (key) => median(all.map((f) => f[key]));
        console.log([preset.padEnd(8), (gzip ? 'gzip' : 'plain').padEnd(7), String(m('performance')).padEnd(4),
                     String(m('accessibility')).padEnd(4), String(m('bestPractices')).padEnd(3), String(m('seo')).padEnd(4),
                     m('cls').toFixed(3).padEnd(6), String(Math.round(m('tbt'))).padEnd(7),
                     String(Math.round(m('fcp'))).padEnd(7), String(Math.round(m('lcp'))).padEnd(7),
                     String(Math.round(m('bytes')))].join(' '));
        const failed = [...new Set(all.flatMap((f) => f.failed))];
        if (failed.length) console.log(`         failed in some run: ${failed.join(', ')}`);
        console.log(`         performance ${all.map((f) => f.performance).join(' ')}; TBT ${all.map((f) => Math.round(f.tbt)).join(' ')}; ` +
                    `largest paint ${all[0].lcpElement || '(none)'}`);
        console.log(`         long tasks of the first run: ${all[0].longTasks.join(', ') || 'none'}`);
      }
      server.close();
    }

    // axe-core on the title, at phone size with touch.
    const puppeteer = require('puppeteer-core');
    const { server } = await serve(path.resolve(siteDir), '/');
    const chrome = await launch('axe-');
    try {
      const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${chrome.port}` });
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => window.Module && Module.quorentaWeb && Module.quorentaWeb.frames >= 30,
                                 { timeout: 60000 });
      await page.addScriptTag({ content: require('axe-core').source });
      const violations = await page.evaluate(async () => (await axe.run()).violations
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      console.log(`axe-core violations: ${violations.length ? '\n  ' + violations.join('\n  ') : 'none'}`);
      await browser.disconnect();
    } finally {
      await chrome.kill();
      server.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`audit: FAILED: ${error.stack || error.message}`);
  process.exit(1);
});
