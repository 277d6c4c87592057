// The example's pages as a reader finds their way through them in Chromium, from file://:
// the tree of the project's members beside every page on a wide screen (the current member
// marked, the folders foldable, nothing of it on a narrow screen), the member page's
// "On this page" links landing on their sections, and a group's picture of its projects
// whose boxes lead to them.
//
//   node tests/browser/site_pages.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { checkArgs, fileUrl, launchBrowser, newPage, tempDir, writeSite } from './support.mjs';

const { quillmark, examples } = checkArgs();
let browser;
let site;
let folder;
let folders;

before(async () => {
  const tmp = tempDir('site-pages');
  site = writeSite(quillmark, path.join(examples, 'Demo', 'Demo.vbp'), path.join(tmp, 'site'));
  folder = writeSite(quillmark, examples, path.join(tmp, 'folder'));
  // A project whose members lie in folders of their own.
  const input = path.join(tmp, 'folders-input');
  for (const [file, text] of [
    ['P.vbp', 'Type=Exe\r\nModule=Main; Main.bas\r\nModule=Books; Core\\Books.bas\r\n'
      + 'Module=Ledger; Core\\Ledger.bas\r\nModule=Text; Util\\Text.bas\r\nName="P"\r\n'],
    ['Main.bas', 'Attribute VB_Name = "Main"\r\n'],
    ['Core/Books.bas', 'Attribute VB_Name = "Books"\r\n'],
    ['Core/Ledger.bas', 'Attribute VB_Name = "Ledger"\r\n'],
    ['Util/Text.bas', 'Attribute VB_Name = "Text"\r\n'],
  ]) {
    fs.mkdirSync(path.dirname(path.join(input, file)), { recursive: true });
    fs.writeFileSync(path.join(input, file), text);
  }
  folders = writeSite(quillmark, path.join(input, 'P.vbp'), path.join(tmp, 'folders'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function open(file, width) {
  const page = await newPage(browser);
  await page.setViewport({ width, height: 800 });
  await page.goto(fileUrl(file));
  return page;
}

// Where the tree and the content are, and what the tree marks.
function treeState(page) {
  return page.evaluate(() => {
    const tree = document.getElementById('members-tree');
    const main = document.getElementById('main').getBoundingClientRect();
    const box = tree.getBoundingClientRect();
    const current = tree.querySelectorAll('[aria-current="page"]');
    return {
      shown: getComputedStyle(tree).display !== 'none' && box.width > 0,
      treeRight: box.right,
      mainLeft: main.left,
      links: tree.querySelectorAll('a').length,
      current: Array.from(current, (a) => a.textContent),
      currentVisible: current.length === 1 && current[0].getClientRects().length > 0,
      kinds: Array.from(tree.querySelectorAll(':scope > details > summary'), (s) => s.textContent),
    };
  });
}

test('the tree of members is beside a page at 1280 px, its member marked, and hidden at 390 px', async () => {
  const wide = await open(path.join(site, 'files', 'Form1.frm.html'), 1280);
  const at1280 = await treeState(wide);
  assert.ok(at1280.shown, 'the tree shows at 1280 px');
  assert.ok(at1280.treeRight <= at1280.mainLeft + 1, `the content starts right of the tree: ${JSON.stringify(at1280)}`);
  assert.deepEqual(at1280.current, ['Form1']);
  assert.ok(at1280.currentVisible, 'the current member is in an open part of the tree');
  assert.ok(at1280.kinds.some((k) => k.startsWith('Forms')), at1280.kinds.join(', '));
  assert.ok(at1280.kinds.some((k) => k.startsWith('Modules')), at1280.kinds.join(', '));

  // A member in a folder: its folder is open, another folder is not.
  const inFolder = await open(path.join(folders, 'files', 'Core', 'Books.bas.html'), 1280);
  const folded = await inFolder.evaluate(() => Array.from(
    document.querySelectorAll('#members-tree li > details'),
    (d) => `${d.querySelector('summary').textContent}: ${d.open ? 'open' : 'closed'}`));
  assert.deepEqual(folded, ['Core 2: open', 'Util 1: closed']);
  assert.deepEqual((await treeState(inFolder)).current, ['Books']);

  // Its links lead to the members' pages.
  await Promise.all([
    wide.waitForNavigation(),
    wide.evaluate(() => Array.from(document.querySelectorAll('#members-tree a')).find((a) => a.textContent === 'Module1').click()),
  ]);
  assert.match(wide.url(), /files\/Module1\.bas\.html$/);
  assert.deepEqual((await treeState(wide)).current, ['Module1']);

  // A project of a group or a folder has its own tree, from its own folder.
  const ofFolder = await treeState(await open(path.join(folder, 'LedgerCore', 'files', 'Journal.cls.html'), 1280));
  assert.ok(ofFolder.shown && ofFolder.links === 2, JSON.stringify(ofFolder));
  assert.deepEqual(ofFolder.current, ['Journal']);

  // The project's own pages have it too, with nothing marked.
  const index = await treeState(await open(path.join(site, 'index.html'), 1280));
  assert.ok(index.shown && index.links === at1280.links && index.current.length === 0, JSON.stringify(index));

  const narrow = await treeState(await open(path.join(site, 'files', 'Form1.frm.html'), 390));
  assert.equal(narrow.shown, false, 'no tree at 390 px');
  assert.ok(narrow.mainLeft < 20, `the content keeps the whole width: ${narrow.mainLeft}`);
});

test('the tree is reached and folded from the keyboard', async () => {
  const page = await open(path.join(site, 'files', 'Module1.bas.html'), 1280);
  // The first summary of the tree takes the focus after the header's controls.
  await page.focus('#members-tree summary');
  await page.keyboard.press('Enter');
  const open1 = await page.evaluate(() => document.querySelector('#members-tree details').open);
  await page.keyboard.press('Enter');
  const open2 = await page.evaluate(() => document.querySelector('#members-tree details').open);
  assert.notEqual(open1, open2, 'Enter folds and unfolds a kind');
});

test('each link of On this page lands on its section, in view below the header', async () => {
  for (const width of [1280, 390]) {
    const page = await open(path.join(site, 'files', 'Form1.frm.html'), width);
    const links = await page.$$eval('nav.toc a', (as) => as.map((a) => a.getAttribute('href')));
    assert.ok(links.includes('#sec-controls') && links.includes('#sec-source') && links.includes('#sec-methods'),
      links.join(' '));
    for (const href of links) {
      // From the top of the page, where the reader finds the contents.
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.click(`nav.toc a[href="${href}"]`);
      // The script scrolls a jump's target again once the lines above it are laid out.
      await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)))));
      const where = await page.evaluate((id) => {
        const target = document.getElementById(id).getBoundingClientRect();
        const header = document.querySelector('header');
        const below = getComputedStyle(header).position === 'sticky' ? header.getBoundingClientRect().bottom : 0;
        return { top: target.top, below, height: window.innerHeight, hash: location.hash };
      }, href.slice(1));
      assert.equal(where.hash, href);
      assert.ok(where.top >= where.below - 1 && where.top < where.height,
        `${href} at ${width} px lands at ${where.top} (header ends at ${where.below})`);
    }
  }
});

test('a group\'s picture draws its projects, each box a link to the project', async () => {
  const page = await open(path.join(folder, 'groups', 'Ledger.html'), 1280);
  const boxes = await page.$$eval('figure.graph svg a', (as) => as.map((a) => ({
    href: a.getAttribute('href'), name: a.querySelector('title').textContent,
    width: a.getBoundingClientRect().width,
  })));
  assert.deepEqual(boxes.map((b) => b.href).sort(), ['../LedgerApp/index.html', '../LedgerCore/index.html']);
  assert.ok(boxes.every((b) => b.width > 100), JSON.stringify(boxes));
  assert.equal(await page.$$eval('figure.graph .edge', (e) => e.length), 2, 'the two projects reference each other');
  await Promise.all([page.waitForNavigation(), page.click('figure.graph svg a[href="../LedgerCore/index.html"]')]);
  assert.match(page.url(), /LedgerCore\/index\.html$/);
});
