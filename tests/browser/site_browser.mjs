// The example's site as a reader uses it in Chromium, from file:// with no server: search
// for a procedure and follow the result to its line, follow a declaration to its line,
// click a name in the code and land on its definition, go back to the index, open a line of the folded designer header by its fragment, and walk
// from a group's index into one of its projects, and search the whole examples folder from
// a page of one project for a declaration of another.
//
//   node tests/browser/site_browser.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import {
  checkArgs, fileUrl, launchBrowser, newPage, tempDir, writeOddGroup, writeSite,
} from './support.mjs';

const { quillmark, examples } = checkArgs();
const demo = path.join(examples, 'Demo');
let browser;
let site;
let group;
let oddGroup;
let folder;

before(async () => {
  const tmp = tempDir('site-browser');
  site = writeSite(quillmark, path.join(demo, 'Demo.vbp'), path.join(tmp, 'site'));
  group = writeSite(quillmark, path.join(demo, 'Demo.vbg'), path.join(tmp, 'group'));
  oddGroup = writeSite(quillmark, writeOddGroup(path.join(tmp, 'odd-input')), path.join(tmp, 'odd'));
  folder = writeSite(quillmark, examples, path.join(tmp, 'folder'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// Windows-1252's characters for the bytes 0x80-0x9F; the five it leaves undefined stay
// the C1 codes of the same value, as the tool keeps them.
const CP1252_HIGH = [
  0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039,
  0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
  0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];

// The lines of a source file as the site decodes it by default (node's own decoder takes
// windows-1252 for Latin-1).
function sourceLines(file) {
  const bytes = fs.readFileSync(file);
  const text = Array.from(bytes, (b) =>
    String.fromCharCode(b >= 0x80 && b < 0xa0 ? CP1252_HIGH[b - 0x80] : b)).join('');
  const lines = text.split(/\r\n|\r|\n/);
  if (lines.at(-1) === '') lines.pop();
  return lines;
}

// The control characters that HTML cannot carry and a page may leave out.
const withoutControls = (s) => s.replace(/[\u0000-\u0008\u000b-\u001f\u007f-\u009f]/g, '');

const pathOf = (url) => fileURLToPath(url.split('#')[0]);

// Waits until the element of the id is on screen: inside the viewport, with a size, and
// not hidden under something else such as a sticky header.
async function expectInView(page, id) {
  try {
    await page.waitForFunction(
      (id) => {
        const el = document.getElementById(id);
        if (!el) return false;
        const r = el.getBoundingClientRect();
        // A pixel of slack for fractional positions.
        if (r.height <= 0 || r.top < -1 || r.bottom > window.innerHeight + 1) return false;
        const x = r.left + Math.min(r.width, 40) / 2;
        const hit = document.elementFromPoint(x, r.top + r.height / 2);
        return hit !== null && (el.contains(hit) || hit.contains(el));
      },
      { timeout: 5000 },
      id,
    );
  } catch {
    const where = await page.evaluate((id) => {
      const el = document.getElementById(id);
      if (!el) return 'missing';
      const r = el.getBoundingClientRect();
      return `top ${r.top}, bottom ${r.bottom}, height ${r.height}, viewport ${window.innerHeight}`;
    }, id);
    assert.fail(`#${id} on ${page.url()} is not in view (${where})`);
  }
}

// The page's fragment names a line that begins with `header` (after its indentation) and
// that line is on screen.
async function expectAtLine(page, header) {
  const id = new URL(page.url()).hash.slice(1);
  const line = await page.$eval(`[id="${id}"]`, (el) => el.textContent);
  assert.ok(line.trimStart().startsWith(header), `#${id} holds "${line}"`);
  await expectInView(page, id);
}

// Types into the search box and returns the results as [{text, href}], waiting for them.
async function search(page, text) {
  await page.click('#search');
  await page.type('#search', text);
  await page.waitForSelector('#search-results li a', { timeout: 5000 }).catch(() => {
    assert.fail(`no results for "${text}" on ${page.url()}`);
  });
  return page.$$eval('#search-results li a', (links) =>
    links.map((a) => ({ text: a.textContent.trim(), href: a.href })));
}

async function follow(page, selector) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(selector)]);
}

const searches = [
  { typed: 'Greet', member: 'Form1.frm', header: 'Public Function Greeting(' },
  { typed: 'Clamp', member: 'Module1.bas', header: 'Public Function Clamp(' },
  { typed: 'depos', member: 'Account.cls', header: 'Public Sub Deposit(' },
];

for (const { typed, member, header } of searches) {
  const name = `searching "${typed}" on the index leads to the line of ${member} that declares it`;
  test(name, async () => {
    const page = await newPage(browser);
    await page.goto(fileUrl(path.join(site, 'index.html')));
    const results = await search(page, typed);
    assert.match(results[0].href, new RegExp(`/files/${member.replace('.', '\\.')}\\.html#L\\d+$`),
      `first result for "${typed}": ${JSON.stringify(results)}`);
    await follow(page, '#search-results li a');
    assert.equal(pathOf(page.url()), path.join(site, 'files', `${member}.html`));
    await expectAtLine(page, header);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}

test('a member page shows every line of its source exactly, one element per line', async () => {
  const page = await newPage(browser);
  for (const member of ['Form1.frm', 'Module1.bas', 'Account.cls', 'Gauge.ctl', 'GaugePage.pag']) {
    await page.goto(fileUrl(path.join(site, 'files', `${member}.html`)));
    const shown = await page.$$eval('pre.src [id^="L"]', (spans) =>
      spans.filter((s) => /^L\d+$/.test(s.id)).map((s) => [s.id, s.textContent]));
    const lines = sourceLines(path.join(demo, member));
    assert.deepEqual(shown.map(([id, text]) => [id, withoutControls(text)]),
      lines.map((text, i) => [`L${i + 1}`, withoutControls(text)]), member);
  }
  await page.close();
});

test('a declaration\'s link scrolls its header line into view', async () => {
  const page = await newPage(browser);
  await page.setViewport({ width: 1280, height: 400 });
  await page.goto(fileUrl(path.join(site, 'files', 'Account.cls.html')));
  const links = await page.$$eval('a.line-link', (as) => as.map((a) => a.getAttribute('href')));
  assert.ok(links.length > 0, 'no a.line-link on the page');
  // The last one lies furthest down the source, so following it has to scroll.
  const href = links.at(-1);
  assert.match(href, /^#L\d+$/);
  await page.click(`a.line-link[href="${href}"]`);
  await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, href);
  await expectInView(page, href.slice(1));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

// A name in the source is a link to its definition: on the same page (a function the
// form's handler calls) and in another project of the group (a method of the Tools class).
const definitions = [
  { project: () => site, member: 'Form1.frm', from: 'Form_Load', name: 'Greeting',
    lands: 'Form1.frm', header: 'Public Function Greeting(' },
  { project: () => path.join(group, 'Demo'), member: 'Account.cls', from: 'Marked',
    name: 'Repeat', lands: 'Strings.cls', header: 'Public Function Repeat(' },
];

for (const { project, member, from, name, lands, header } of definitions) {
  test(`clicking ${name} in ${from} of ${member} lands on its definition in ${lands}`, async () => {
    const page = await newPage(browser);
    await page.setViewport({ width: 1280, height: 400 });
    await page.goto(fileUrl(path.join(project(), 'files', `${member}.html`)));
    // The procedure's own lines: from its header's anchor to the next header's.
    const selector = await page.evaluate((from, name) => {
      const spans = [...document.querySelectorAll('pre.src span[id^="L"]')];
      const first = spans.findIndex((s) => s.querySelector(`[id="${from}"]`));
      for (const s of spans.slice(first + 1)) {
        const a = [...s.querySelectorAll('a[href]')].find((l) => l.textContent === name);
        if (a) {
          a.setAttribute('data-picked', '');
          return `a[data-picked]`;
        }
      }
      return null;
    }, from, name);
    assert.ok(selector, `no link named ${name} in ${from} of ${member}`);
    const href = await page.$eval(selector, (a) => a.getAttribute('href'));
    // The blocks of the source are laid out as they come into view: the link is brought
    // there, and left to settle, before the click aims at it.
    await page.$eval(selector, (a) => a.scrollIntoView({ block: 'center' }));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    if (href.startsWith('#')) {
      await page.click(selector);
      await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, href);
    } else {
      await follow(page, selector);
    }
    assert.equal(path.basename(pathOf(page.url())), `${lands}.html`);
    await expectAtLine(page, header);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}

test('the home link of a member page leads back to the index', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(site, 'files', 'Module1.bas.html')));
  await follow(page, 'header a.home');
  assert.equal(pathOf(page.url()), path.join(site, 'index.html'));
  await page.close();
});

test('a fragment into the designer header opens it and shows the line', async () => {
  const page = await newPage(browser);
  const url = fileUrl(path.join(site, 'files', 'Form1.frm.html'));
  await page.goto(url);
  const folded = await page.$eval('details.designer', (d) => ({
    open: d.open, holdsFirstLine: d.querySelector('[id="L1"]') !== null,
  }));
  assert.deepEqual(folded, { open: false, holdsFirstLine: true });
  // Line 14 is inside the command button's block of the designer header.
  await page.goto(`${url}#L14`);
  assert.equal(await page.$eval('details.designer', (d) => d.open), true);
  await expectInView(page, 'L14');
  // Following a link into the header while the page is open unfolds it as well.
  await page.goto(url);
  await page.evaluate(() => { location.hash = '#L5'; });
  await page.waitForFunction(() => document.querySelector('details.designer').open,
    { timeout: 5000 });
  await expectInView(page, 'L5');
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the group\'s index leads to each project\'s own site, whose search works', async () => {
  const page = await newPage(browser);
  const groupIndex = path.join(group, 'index.html');
  await page.goto(fileUrl(groupIndex));
  const projects = await page.$$eval('main td a[href$="index.html"]', (as) =>
    as.map((a) => ({ text: a.textContent.trim(), href: a.href })));
  const demoLink = projects.find((p) => /\bDemo\b/.test(p.text));
  assert.ok(demoLink, `no link to the Demo project among ${JSON.stringify(projects)}`);
  assert.ok(projects.some((p) => /Tools/.test(p.text)),
    `no link to the Tools project: ${JSON.stringify(projects)}`);
  await page.goto(demoLink.href);
  const index = pathOf(page.url());
  assert.notEqual(index, groupIndex);
  assert.equal(path.dirname(path.dirname(index)), group,
    `${index} is not a project folder's index`);
  assert.ok(fs.existsSync(path.join(path.dirname(index), 'files', 'Module1.bas.html')));
  assert.match(await page.title(), /Demo/);
  await search(page, 'Clamp');
  await follow(page, '#search-results li a');
  assert.equal(pathOf(page.url()), path.join(path.dirname(index), 'files', 'Module1.bas.html'));
  await expectInView(page, new URL(page.url()).hash.slice(1));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

// The search index is a script: a project's name with quotes and markup in it must leave it
// one that runs, in node as in the browser, and finds the project.
test('a group\'s search index runs with a project named with quotes and finds it', async () => {
  const sandbox = { window: {} };
  vm.runInNewContext(fs.readFileSync(path.join(oddGroup, 'assets', 'search-index.js'), 'utf8'), sandbox);
  const entries = sandbox.window.QM_SEARCH;
  assert.ok(Array.isArray(entries), 'QM_SEARCH is no array');
  const quoted = entries.find(([name]) => name.includes('"hi"'));
  assert.ok(quoted, `no project named with quotes among ${JSON.stringify(entries)}`);
  assert.ok(fs.existsSync(path.join(oddGroup, decodeURIComponent(quoted[3]))), quoted[3]);

  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(oddGroup, 'index.html')));
  const results = await search(page, 'Say');
  assert.equal(results.length, 1, JSON.stringify(results));
  await follow(page, '#search-results li a');
  assert.equal(pathOf(page.url()), path.join(oddGroup, decodeURIComponent(quoted[3])));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

// A folder's site has one search: on a page of one project it finds what another project
// declares, names that project, and leads to its line.
test('the search of a folder\'s site covers every project and names the project of each result', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(folder, 'Demo', 'files', 'Module1.bas.html')));
  await search(page, 'Post');
  const results = await page.$$eval('#search-results li a', (links) => links.map((a) => ({
    name: a.querySelector('.r-name')?.textContent,
    project: a.querySelector('.r-project')?.textContent,
    href: a.href,
  })));
  const post = results.find((r) => r.name === 'Post' && r.project === 'LedgerCore');
  assert.ok(post, `no Post of LedgerCore among ${JSON.stringify(results)}`);
  await page.goto(post.href);
  assert.equal(pathOf(page.url()), path.join(folder, 'LedgerCore', 'files', 'Account.cls.html'));
  await expectInView(page, new URL(page.url()).hash.slice(1));
  // The journal's code links into the project that it references by the file it makes.
  const journal = await newPage(browser);
  await journal.goto(fileUrl(path.join(folder, 'LedgerCore', 'files', 'Journal.cls.html')));
  const toApp = await journal.$$eval('pre.src a[href*="LedgerApp/files/Report.cls.html"]', (as) => as.map((a) => a.href));
  assert.ok(toApp.length > 0, 'Journal.cls has no link into LedgerApp');
  for (const href of toApp) assert.ok(fs.existsSync(pathOf(href)), href);
  assert.deepEqual(page.pageErrors, []);
  assert.deepEqual(journal.pageErrors, []);
  await journal.close();
  await page.close();
});
