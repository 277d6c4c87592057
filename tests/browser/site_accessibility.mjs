// axe-core in Chromium on the example site's index, a form's page, the symbols page and
// the index with search results open, in the light and the dark colour scheme: no finding
// of impact serious or critical.
//
//   node tests/browser/site_accessibility.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  checkArgs, fileUrl, launchBrowser, newPage, npmFile, tempDir, writeSite,
} from './support.mjs';

const { quillmark, examples } = checkArgs();
const axe = npmFile('axe-core', 'axe.min.js');
let browser;
let site;
let folder;

before(async () => {
  site = writeSite(quillmark, path.join(examples, 'Demo', 'Demo.vbp'), tempDir('a11y'));
  folder = writeSite(quillmark, examples, tempDir('a11y-folder'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const views = [
  { name: 'the index', page: 'index.html' },
  { name: 'a form\'s page', page: 'files/Form1.frm.html' },
  { name: 'the symbols page', page: 'symbols.html' },
  { name: 'a letter of the symbols', page: 'symbols-a.html' },
  { name: 'the unused-code page', page: 'unused.html' },
  { name: 'the index with search results', page: 'index.html', typed: 'Gr' },
  { name: 'a folder\'s index', page: 'index.html', ofFolder: true },
  { name: 'a group\'s page in a folder', page: 'groups/Ledger.html', ofFolder: true },
  { name: 'a page of a folder with search results naming their projects', page: 'Demo/files/Module1.bas.html',
    typed: 'Po', ofFolder: true },
  // What the script adds: a marked range of lines, the keys' dialog, a hover card and a
  // line number's and a row's links.
  { name: 'a member page with a range marked and the keys shown', page: 'files/Account.cls.html', hash: '#L20-L30',
    prepare: async (page) => {
      await page.hover('table.decls a.line-link');
      await page.keyboard.press('?');
      await page.waitForSelector('dialog.keys[open]');
    } },
  { name: 'a member page with a hover card and a line number\'s link', page: 'files/Gauge.ctl.html',
    prepare: async (page) => {
      const name = 'pre.src a[href*="Module1.bas.html#L"]';
      // Laid out first: the blocks of lines take their size as they come into view.
      await page.$eval(name, (a) => a.scrollIntoView({ block: 'center' }));
      await new Promise((r) => setTimeout(r, 100));
      await page.hover(name);
      await page.waitForSelector('#qm-card:not([hidden])', { timeout: 5000 });
      const at = await page.$eval('#L3', (l) => { const r = l.getClientRects()[0]; return { x: r.left + 10, y: r.top + 5 }; });
      await page.mouse.move(at.x, at.y);
      await page.waitForSelector('a.ln:not([hidden])');
    } },
];

function describe(violation) {
  const nodes = violation.nodes
    .slice(0, 5)
    .map((n) => `    ${n.target.join(' ')}: ${n.failureSummary.replace(/\s+/g, ' ')}`)
    .join('\n');
  const more = violation.nodes.length > 5 ? `\n    ... and ${violation.nodes.length - 5} more` : '';
  return `  [${violation.impact}] ${violation.id}: ${violation.help}\n${nodes}${more}`;
}

for (const scheme of ['light', 'dark']) {
  for (const view of views) {
    const name = `${view.name} in the ${scheme} colour scheme has no serious accessibility finding`;
    test(name, async () => {
      const page = await newPage(browser);
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await page.goto(fileUrl(path.join(view.ofFolder ? folder : site, view.page)) + (view.hash ?? ''));
      if (view.typed) {
        await page.type('#search', view.typed);
        await page.waitForSelector('#search-results li a', { timeout: 5000 });
      }
      if (view.prepare) await view.prepare(page);
      await page.addScriptTag({ path: axe });
      const violations = await page.evaluate(async () => {
        // eslint-disable-next-line no-undef
        const result = await axe.run(document, { resultTypes: ['violations'] });
        return result.violations;
      });
      const serious = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.equal(serious.length, 0,
        `${view.page} (${scheme}):\n${serious.map(describe).join('\n')}`);
      const minor = violations.filter((v) => !serious.includes(v));
      if (minor.length > 0) {
        console.log(`# ${view.page} (${scheme}), minor:\n${minor.map(describe).join('\n')}`);
      }
      await page.close();
    });
  }
}
