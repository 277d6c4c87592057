// The symbols pages and the unused-code page of the example's site in Chromium, from
// file://: the letters lead to their pages, the filter by kind and scope hides the rows it
// leaves out and says how many it shows, a name leads to its line, and the unused-code
// page is reached from the index.
//
//   node tests/browser/site_symbols.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  checkArgs, fileUrl, launchBrowser, newPage, tempDir, writeSite,
} from './support.mjs';

const { quillmark, examples } = checkArgs();
let browser;
let site;

before(async () => {
  site = writeSite(quillmark, path.join(examples, 'Demo', 'Demo.vbp'), tempDir('site-symbols'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// The rows of the symbols table as shown: name, kind, scope, and whether hidden.
function rowsOf(page) {
  return page.$$eval('table.symbols tbody tr', (rows) => rows.map((r) => ({
    name: r.cells[0].textContent,
    kind: r.cells[1].textContent,
    scope: r.cells[2].textContent,
    shown: r.getClientRects().length > 0,
  })));
}

test('a letter of the letters page leads to its page, whose filter narrows the rows', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(site, 'symbols.html')));
  const letters = await page.$$eval('.letter-index li > a', (as) => as.map((a) => a.textContent));
  assert.ok(letters.length > 3, `letters: ${letters}`);
  // The letter with the most kinds on its page is the one to filter.
  let best = null;
  for (const letter of letters) {
    await page.goto(fileUrl(path.join(site, 'symbols.html')));
    await Promise.all([page.waitForNavigation(), page.click(`#sym-${letter === 'Other' ? 'other' : letter} > a`)]);
    const rows = await rowsOf(page);
    assert.ok(rows.length > 0, `no rows on the page of ${letter}`);
    assert.ok(rows.every((r) => r.shown), `${letter}: a row is hidden before any filter`);
    const kinds = new Set(rows.map((r) => r.kind));
    if (!best || kinds.size > best.kinds.size) best = { letter, url: page.url(), kinds, rows };
  }
  assert.ok(best.kinds.size > 1, 'no letter has two kinds');

  await page.goto(best.url);
  assert.equal(await page.$eval('form.symbol-filter', (f) => f.hidden), false, 'the filter is hidden');
  const kind = [...best.kinds][0];
  await page.select('#filter-kind', kind);
  let rows = await rowsOf(page);
  const wanted = best.rows.filter((r) => r.kind === kind).length;
  assert.deepEqual(rows.filter((r) => r.shown).map((r) => r.kind), Array(wanted).fill(kind));
  assert.equal(await page.$eval('#filter-count', (o) => o.textContent),
    `${wanted} of ${best.rows.length} shown`);

  // A scope on top of the kind; then every kind again, the scope kept.
  const scope = rows.find((r) => r.shown).scope;
  await page.select('#filter-scope', scope);
  rows = await rowsOf(page);
  assert.ok(rows.filter((r) => r.shown).every((r) => r.kind === kind && r.scope === scope));
  await page.select('#filter-kind', '');
  rows = await rowsOf(page);
  assert.deepEqual(rows.filter((r) => r.shown).map((r) => r.name),
    best.rows.filter((r) => r.scope === scope).map((r) => r.name));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a name of a symbols page leads to its line', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(site, 'symbols-a.html')));
  const link = await page.$('table.symbols tbody tr td a');
  const href = await link.evaluate((a) => a.getAttribute('href'));
  await Promise.all([page.waitForNavigation(), link.click()]);
  const id = href.split('#')[1];
  assert.match(id, /^L[0-9]+$/);
  assert.ok(await page.$(`[id="${id}"]`), `${page.url()} has no ${id}`);
  await page.close();
});

test('the index leads to the unused-code page, each entry to its line', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(site, 'index.html')));
  await Promise.all([page.waitForNavigation(), page.click('.unused-count a')]);
  assert.ok(page.url().endsWith('/unused.html'), page.url());
  const hrefs = await page.$$eval('table.unused tbody tr td:nth-child(2) a', (as) => as.map((a) => a.href));
  assert.ok(hrefs.length > 0, 'the example lists nothing unused');
  await page.goto(hrefs[0]);
  const id = hrefs[0].split('#')[1];
  assert.ok(await page.$(`[id="${id}"]`), `${hrefs[0]} lands nowhere`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
