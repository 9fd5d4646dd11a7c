// The web-page proposal in a real browser: Debian's chromium driven by puppeteer-core.
//
//   node html_proposal.test.mjs ANCE_CLI SOURCE_DIR OUT_DIR
//
// Loads a 3-member, 6-policy family plan (member 1 named with markup, member 3 with a long
// unbroken name) and the 15 × 15 bench plan into a fresh data folder, writes each proposal as a
// web page with `ance-cli proposal --html`, and opens it at 375 × 812 (a phone) and 1280 × 800.
// At each size: no sideways overflow of the page, text of at least 15 px, every table value of
// the preview's rows the proposal shows present in the page, every chart naming its axes'
// units, no request leaving the page, no dialog, the markup name shown as text. Screenshots go
// to OUT_DIR/screens. Exits non-zero on the first failed check of any case, after all ran.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [cli, sourceDir, outDir] = process.argv.slice(2);
if (!cli || !sourceDir || !outDir) {
  console.error('usage: node html_proposal.test.mjs ANCE_CLI SOURCE_DIR OUT_DIR');
  process.exit(2);
}
const browserPath = process.env.ANCE_CHROMIUM || '/usr/bin/chromium';
const hostileName = `<script>alert(1)</script>"'&`;
const screens = path.join(outDir, 'screens');
fs.mkdirSync(screens, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'ance-browser-'));

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

function ance(...args) {
  const out = execFileSync(cli, ['--home', home, '--today', '2026-12-15', ...args], {
    encoding: 'utf8',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    maxBuffer: 64 * 1024 * 1024,
  });
  return JSON.parse(out);
}

// Every cell of the rows the proposal shows: the plan detail whole, the benefit tables'
// titles, years 1-20 and every fifth year after.
function shownCells(preview) {
  const cells = [];
  const add = (table, filtered) => {
    if (!table || !table.rows || table.rows.length === 0) return;
    cells.push(...table.titles);
    table.rows.forEach((row, i) => {
      const year = i + 1;
      if (!filtered || year <= 20 || year % 5 === 0) cells.push(...row);
    });
  };
  add(preview.planDetail, false);
  for (const key of ['basic', 'dividend', 'universal', 'unitLinked', 'simple']) add(preview[key], true);
  return cells.filter((text) => text !== '');
}

const plans = [
  { key: 'family', file: path.join(sourceDir, 'tests/browser/family-plan.json') },
  { key: 'bench15x15', file: path.join(sourceDir, 'bench/plans/CLIC-15x15.json') },
];
const viewports = [
  { name: '375', width: 375, height: 812, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: '1280', width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
];

ance('init');
for (const plan of plans) {
  const loaded = ance('load', plan.file);
  plan.family = String(loaded.family.id);
  plan.plan = String(loaded.plan.id);
  plan.html = path.join(outDir, `${plan.key}.html`);
  const report = ance('proposal', '--family', plan.family, '--plan', plan.plan, '--html', '--out', plan.html);
  plan.preview = ance('preview', '--family', plan.family, '--plan', plan.plan);
  plan.policies = report.policies;
  check(fs.existsSync(plan.html), `${plan.key}: ance-cli wrote ${plan.html} (${report.bytes} bytes)`);
}
const bench = plans[1];
check(bench.policies === 15, `bench plan has 15 policies (${bench.policies})`);
check(fs.statSync(bench.html).size < 300 * 1024, `15-policy page under 300 KB (${fs.statSync(bench.html).size} bytes)`);

const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--font-render-hinting=none'],
});
try {
  for (const plan of plans) {
    const expected = shownCells(plan.preview);
    for (const viewport of viewports) {
      const label = `${plan.key} @${viewport.name}`;
      const page = await browser.newPage();
      await page.setViewport(viewport);
      const outside = [];
      let dialogs = 0;
      let documentLoaded = false;
      page.on('dialog', async (dialog) => {
        dialogs += 1;
        await dialog.dismiss();
      });
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const url = request.url();
        if (!documentLoaded && request.isNavigationRequest() && url.startsWith('file:')) {
          documentLoaded = true;
          request.continue();
        } else if (url.startsWith('data:')) {
          request.continue();
        } else {
          outside.push(url);
          request.abort();
        }
      });
      await page.goto(`file://${plan.html}`, { waitUntil: 'load' });

      const facts = await page.evaluate(() => {
        const cells = [...document.querySelectorAll('td, th')].map((cell) => cell.textContent);
        const small = [];
        for (const element of document.body.querySelectorAll('*')) {
          if (element.closest('svg')) continue;
          const ownText = [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim() !== '');
          if (!ownText) continue;
          const size = parseFloat(getComputedStyle(element).fontSize);
          if (size < 15) small.push(`${element.tagName} ${size}px`);
        }
        const charts = [...document.querySelectorAll('svg.chart')].map((svg) =>
          [...svg.querySelectorAll('text')].map((text) => text.textContent));
        const chartWidths = [...document.querySelectorAll('svg.chart')].map((svg) => svg.getBoundingClientRect().width);
        return {
          scrollWidth: document.documentElement.scrollWidth,
          innerWidth: window.innerWidth,
          bodyFont: parseFloat(getComputedStyle(document.body).fontSize),
          small,
          cells,
          charts,
          chartWidths,
          scripts: document.querySelectorAll('script').length,
          text: document.body.innerText,
          toc: [...document.querySelectorAll('nav.toc a')].map((a) => a.getAttribute('href')),
          sections: [...document.querySelectorAll('section[id]')].map((s) => s.id),
        };
      });

      check(facts.scrollWidth <= facts.innerWidth, `${label}: no sideways overflow (scrollWidth ${facts.scrollWidth} <= ${facts.innerWidth})`);
      check(facts.bodyFont >= 15 && facts.small.length === 0,
        `${label}: body ${facts.bodyFont}px, no text under 15px${facts.small.length ? ` (${facts.small.slice(0, 5).join(', ')})` : ''}`);
      const present = new Set(facts.cells);
      const missing = expected.filter((cell) => !present.has(cell));
      check(expected.length >= 50 && missing.length === 0,
        `${label}: ${expected.length - missing.length} of ${expected.length} preview cells in the page's tables${missing.length ? ` (missing ${missing.slice(0, 5).join(' | ')})` : ''}`);
      check(facts.charts.length > 0, `${label}: ${facts.charts.length} charts`);
      facts.charts.forEach((texts, i) => {
        const unit = texts.some((t) => /^金额（(万)?元）$/.test(t));
        check(unit && texts.includes('周年'), `${label}: chart ${i + 1} names its units (${texts.filter((t) => /金额|周年/.test(t)).join(', ')})`);
      });
      check(facts.chartWidths.every((w) => w <= facts.innerWidth), `${label}: charts fit the width (${facts.chartWidths.map(Math.round).join(', ')})`);
      const tocTargets = facts.toc.map((href) => href.slice(1));
      check(tocTargets.length > 0 && tocTargets.every((id) => facts.sections.includes(id)), `${label}: table of contents reaches ${tocTargets.join(' ')}`);
      check(outside.length === 0, `${label}: no request left the page${outside.length ? ` (${outside.join(', ')})` : ''}`);
      check(dialogs === 0 && facts.scripts === 0, `${label}: no dialog, no script element`);
      if (plan.key === 'family') check(facts.text.includes(hostileName), `${label}: the markup name reads as text`);

      // Screenshots: the top, the first benefit table and the charts.
      await page.screenshot({ path: path.join(screens, `${plan.key}-${viewport.name}-top.png`) });
      for (const id of ['basic', 'charts']) {
        const found = await page.evaluate((target) => {
          const element = document.getElementById(target);
          if (!element) return false;
          window.scrollTo(0, element.getBoundingClientRect().top + window.scrollY - 8);
          return true;
        }, id);
        if (found) await page.screenshot({ path: path.join(screens, `${plan.key}-${viewport.name}-${id}.png`) });
      }
      if (plan.key === 'family' && viewport.name === '1280') {
        await page.emulateMediaType('print');
        await page.pdf({ path: path.join(outDir, `${plan.key}-A4.pdf`), format: 'A4', printBackground: true });
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  fs.rmSync(home, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
