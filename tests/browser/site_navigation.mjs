// Moving through the site as a maintainer does, in Chromium from file://: jumps to a line
// of another page land below the sticky header and marked (at a wide and a narrow width,
// from a link, the back and forward buttons and a typed URL), a range of lines in the URL
// is marked, a line number is a link and a shift-click makes a range, the keys reach the
// search, a qualified name finds its definition, the search counts every match and lists
// a control array once, the search index is loaded only when the search is used, a linked
// name shows a card with its signature, and copying code copies no line numbers.
//
//   node tests/browser/site_navigation.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  checkArgs, fileUrl, launchBrowser, newPage, tempDir, writeSite,
} from './support.mjs';

const { quillmark, examples } = checkArgs();
let browser;
let demo;    // the example project's site
let nav;     // the site of the small project below

// A module of many small procedures, a module that calls one far down it, and a form with
// a control array.
const ITEMS = 400;  // many blocks of lines, which a browser lays out only when near
const itemLine = (i) => 3 + 4 * (i - 1);  // the line of "Public Sub Item<i>"
function writeNavProject(dir) {
  fs.mkdirSync(dir, { recursive: true });
  const put = (name, lines) => fs.writeFileSync(path.join(dir, name), lines.join('\r\n') + '\r\n', 'latin1');
  const items = ['Attribute VB_Name = "Items"'];
  for (let i = 1; i <= ITEMS; i++) {
    items.push(`' Item${i} does its part of the work.`, `Public Sub Item${i}(ByVal n As Long)`,
      '    Debug.Print n', 'End Sub');
  }
  put('Items.bas', items);
  put('Caller.bas', ['Attribute VB_Name = "Caller"', 'Public Sub Run()', '    Item355 1', 'End Sub']);
  const form = ['VERSION 5.00', 'Begin VB.Form Keys', '   Caption         =   "Keys"'];
  for (let i = 0; i < 3; i++) {
    form.push('   Begin VB.CommandButton cmdKey', `      Caption         =   "${i}"`,
      `      Index           =   ${i}`, '   End');
  }
  form.push('End', 'Attribute VB_Name = "Keys"', 'Private Sub cmdKey_Click(Index As Integer)', 'End Sub');
  put('Keys.frm', form);
  put('Nav.vbp', ['Type=Exe', 'Module=Items; Items.bas', 'Module=Caller; Caller.bas', 'Form=Keys.frm',
    'Name="Nav"']);
  return path.join(dir, 'Nav.vbp');
}

before(async () => {
  const tmp = tempDir('site-navigation');
  demo = writeSite(quillmark, path.join(examples, 'Demo', 'Demo.vbp'), path.join(tmp, 'demo'));
  nav = writeSite(quillmark, writeNavProject(path.join(tmp, 'nav-input')), path.join(tmp, 'nav'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const WIDTHS = [{ width: 1280, height: 900 }, { width: 390, height: 844 }];

// The element of the id is fully inside the viewport, below the header when the header
// sticks, drawn on top (nothing covers it) and marked.
async function expectLanded(page, id) {
  const state = () => page.evaluate((id) => {
    const el = document.getElementById(id);
    if (!el) return { problem: 'missing' };
    const r = el.getBoundingClientRect();
    const header = document.querySelector('body > header');
    const sticky = getComputedStyle(header).position === 'sticky';
    const below = sticky ? header.getBoundingClientRect().bottom : 0;
    const hit = document.elementFromPoint(r.left + Math.min(r.width, 80) / 2, r.top + r.height / 2);
    const marked = el.classList.contains('hl') || el.matches(':target');
    return {
      top: r.top, bottom: r.bottom, below, viewport: window.innerHeight,
      seen: r.height > 0 && r.top >= below - 1 && r.bottom <= window.innerHeight + 1,
      onTop: hit !== null && (el.contains(hit) || hit.contains(el)),
      marked,
      background: getComputedStyle(el).backgroundColor,
    };
  }, id);
  let last;
  for (let i = 0; i < 50; i++) {
    last = await state();
    if (last.seen && last.onTop && last.marked) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.ok(last.seen && last.onTop && last.marked,
    `#${id} on ${page.url()} did not land in view and marked: ${JSON.stringify(last)}`);
  assert.notEqual(last.background, 'rgba(0, 0, 0, 0)', `#${id} is marked but not drawn so`);
}

async function follow(page, selector) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(selector)]);
}

for (const size of WIDTHS) {
  test(`at ${size.width} px a jump to a line of another page lands below the header and marked, `
    + 'also back, forward and typed by hand', async () => {
    const page = await newPage(browser);
    await page.setViewport(size);
    const target = `L${itemLine(355)}`;
    await page.goto(fileUrl(path.join(nav, 'files', 'Caller.bas.html')));
    await follow(page, `pre.src a[href$="Items.bas.html#${target}"]`);
    assert.ok(page.url().endsWith(`/files/Items.bas.html#${target}`), page.url());
    await expectLanded(page, target);

    // Within the page, to another line; then back to the first, and forward again.
    await page.evaluate(() => { window.location.hash = '#L7'; });
    await expectLanded(page, 'L7');
    await page.goBack();
    await expectLanded(page, target);
    await page.goForward();
    await expectLanded(page, 'L7');

    // Back to the other page and forward into this one again.
    await page.goBack();
    await page.goBack();
    assert.ok(page.url().endsWith('/files/Caller.bas.html'), page.url());
    await page.goForward();
    await expectLanded(page, target);

    // A URL typed by hand, to a declaration's anchor and to a control of a form's tree.
    await page.goto(fileUrl(path.join(nav, 'files', 'Items.bas.html')) + '#Item42');
    await expectLanded(page, `L${itemLine(42)}`);
    await page.goto(fileUrl(path.join(nav, 'files', 'Keys.frm.html')) + '#ctl-cmdKey-2');
    await expectLanded(page, 'ctl-cmdKey-2');
    // A "Called from" entry of another page.
    await page.goto(fileUrl(path.join(demo, 'files', 'Module1.bas.html')));
    await page.$eval('details.uses a[href*="Gauge.ctl.html#L"]', (a) => { a.closest('details').open = true; });
    const href = await page.$eval('details.uses a[href*="Gauge.ctl.html#L"]', (a) => a.getAttribute('href'));
    await follow(page, `details.uses a[href="${href}"]`);
    await expectLanded(page, href.split('#')[1]);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}

test('a range in the URL marks its lines, and a shift-click on a line number makes one', async () => {
  const page = await newPage(browser);
  await page.setViewport(WIDTHS[0]);
  await page.goto(fileUrl(path.join(nav, 'files', 'Items.bas.html')) + '#L20-L24');
  const marked = () => page.$$eval('pre.src .hl', (els) => els.map((e) => e.id));
  await page.waitForFunction(() => document.querySelectorAll('pre.src .hl').length > 0);
  assert.deepEqual(await marked(), ['L20', 'L21', 'L22', 'L23', 'L24']);
  await expectLanded(page, 'L20');

  // The number of a line is a link to it while the pointer is on it.
  const clickNumber = async (n, shift) => {
    await page.$eval(`#L${n}`, (el) => el.scrollIntoView({ block: 'center' }));
    const box = await page.$eval(`#L${n}`, (el) => {
      const r = el.getClientRects()[0];
      return { x: r.left + 10, y: r.top + r.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    const link = await page.waitForSelector('a.ln:not([hidden])');
    assert.equal(await link.evaluate((a) => a.getAttribute('href')), `#L${n}`);
    assert.equal(await link.evaluate((a) => a.getAttribute('aria-label')), `line ${n}`);
    if (shift) await page.keyboard.down('Shift');
    await page.mouse.click(box.x, box.y);
    if (shift) await page.keyboard.up('Shift');
  };
  // The hash changes at once; the page marks its lines when its hashchange comes.
  const hashBecomes = async (hash) => {
    await page.waitForFunction((h) => window.location.hash === h, { timeout: 5000 }, hash);
    const m = /^#L(\d+)(?:-L(\d+))?$/.exec(hash);
    const ids = [];
    for (let n = +m[1]; n <= +(m[2] || m[1]); n++) ids.push(`L${n}`);
    await page.waitForFunction((want) => [...document.querySelectorAll('pre.src .hl')].map((e) => e.id).join() === want,
      { timeout: 5000 }, ids.join()).catch(() => {});
  };
  await clickNumber(30, false);
  await hashBecomes('#L30');
  assert.deepEqual(await marked(), ['L30']);
  await clickNumber(33, true);
  await hashBecomes('#L30-L33');
  assert.deepEqual(await marked(), ['L30', 'L31', 'L32', 'L33']);
  // Back restores the line marked before.
  await page.goBack();
  await hashBecomes('#L30');
  assert.deepEqual(await marked(), ['L30']);
  // A declaration's row links to its anchor while the pointer is on it, and following
  // the link marks the declaration's line.
  await page.hover('table.decls a.line-link[href="#L' + itemLine(7) + '"]');
  const permalink = await page.waitForSelector('table.decls a.permalink[href="#Item7"]');
  assert.equal(await permalink.evaluate((a) => a.getAttribute('aria-label')), 'Link to Item7');
  await permalink.click();
  await expectLanded(page, `L${itemLine(7)}`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('copying code from the source copies the code alone, with no line numbers', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(nav, 'files', 'Items.bas.html')));
  const copied = await page.evaluate(() => {
    const range = document.createRange();
    range.setStartBefore(document.getElementById('L2'));
    range.setEndAfter(document.getElementById('L5'));
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    return selection.toString();
  });
  assert.equal(copied.replace(/\n$/, ''), ["' Item1 does its part of the work.", 'Public Sub Item1(ByVal n As Long)',
    '    Debug.Print n', 'End Sub'].join('\n'));
  await page.close();
});

test('the search index is loaded when the search box is first used, not with the page', async () => {
  const page = await newPage(browser);
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  await page.goto(fileUrl(path.join(demo, 'files', 'Account.cls.html')), { waitUntil: 'load' });
  await new Promise((r) => setTimeout(r, 200));
  const loaded = () => page.evaluate(() => ({
    data: typeof window.QM_SEARCH !== 'undefined',
    script: !!document.querySelector('script[src$="search-index.js"]'),
  }));
  assert.deepEqual(await loaded(), { data: false, script: false });
  assert.ok(!requested.some((u) => u.endsWith('search-index.js')), requested.join('\n'));
  await page.focus('#search');
  await page.waitForFunction(() => typeof window.QM_SEARCH !== 'undefined', { timeout: 5000 });
  assert.ok(requested.some((u) => u.endsWith('/assets/search-index.js')), requested.join('\n'));
  await page.close();
});

// The search's results as [{name, kind, member, href}] once they are shown.
async function results(page) {
  await page.waitForSelector('#search-results li a', { timeout: 5000 });
  return page.$$eval('#search-results li a', (links) => links.map((a) => ({
    name: a.querySelector('.r-name').textContent,
    kind: a.querySelector('.r-kind').textContent,
    member: a.querySelector('.r-member')?.textContent ?? '',
    href: a.getAttribute('href'),
  })));
}

for (const size of WIDTHS) {
  test(`at ${size.width} px "/" then a qualified name then Enter lands on its definition, `
    + 'the results inside the window', async () => {
    const page = await newPage(browser);
    await page.setViewport(size);
    await page.goto(fileUrl(path.join(demo, 'index.html')));
    await page.keyboard.press('/');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
    await page.keyboard.type('Account.Balance');
    const found = await results(page);
    assert.deepEqual(found[0], { name: 'Balance', kind: 'Property Get', member: 'Account',
      href: 'files/Account.cls.html#L48' }, JSON.stringify(found));
    const box = await page.$eval('#search-results', (l) => {
      const r = l.getBoundingClientRect();
      return { left: r.left, right: r.right, room: document.documentElement.clientWidth };
    });
    assert.ok(box.left >= 0 && box.right <= box.room, `the results stand out of the window: ${JSON.stringify(box)}`);
    // The arrows choose; Enter follows the chosen one.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.$eval('#search-results li.active a', (a) => a.getAttribute('href')), found[0].href);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Enter')]);
    assert.ok(page.url().endsWith('/files/Account.cls.html#L48'), page.url());
    await expectLanded(page, 'L48');
    assert.match(await page.$eval('#L48', (l) => l.textContent), /^Public Property Get Balance\(/);
    // Esc leaves the search box and closes its list.
    await page.keyboard.press('/');
    await page.keyboard.type('Dep');
    await results(page);
    await page.keyboard.press('Escape');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'search');
    assert.equal(await page.$eval('#search-results', (l) => l.children.length), 0);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}

test('the search says how many names match, shows the first 50 and lists a control array once', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(nav, 'index.html')));
  await page.click('#search');
  await page.type('#search', 'item');
  await results(page);
  const count = () => page.$eval('#search-results .r-count', (c) => c.textContent);
  // The procedures, the module and its file.
  assert.equal(await count(), `50 of ${ITEMS + 2}`);
  assert.equal((await results(page)).length, 50);
  await page.$eval('#search', (s) => { s.value = ''; });
  await page.type('#search', 'cmdkey');
  await page.waitForFunction(() => /match/.test(document.querySelector('#search-results .r-count')?.textContent));
  const found = await results(page);
  const controls = found.filter((r) => r.kind === 'VB.CommandButton');
  assert.equal(controls.length, 1, JSON.stringify(found));
  assert.equal(controls[0].member, 'Keys');
  // "Form.Control" finds the control of the form.
  await page.$eval('#search', (s) => { s.value = ''; });
  await page.type('#search', 'Keys.cmdK');
  await page.waitForFunction(() => document.querySelector('#search-results li a .r-kind')?.textContent === 'VB.CommandButton');
  await page.close();
});

test('"?" shows the keys in a dialog that Esc closes', async () => {
  const page = await newPage(browser);
  await page.goto(fileUrl(path.join(demo, 'index.html')));
  await page.keyboard.press('?');
  const dialog = await page.waitForSelector('dialog.keys[open]');
  assert.equal(await dialog.evaluate((d) => document.getElementById(d.getAttribute('aria-labelledby')).textContent), 'Keys');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('dialog.keys').open);
  await page.close();
});

test('hovering or focusing a linked name shows a card with its signature, gone on Esc and on leaving', async () => {
  const page = await newPage(browser);
  await page.setViewport(WIDTHS[0]);
  await page.goto(fileUrl(path.join(nav, 'files', 'Caller.bas.html')));
  const name = 'pre.src a[href$="Items.bas.html#L' + itemLine(355) + '"]';
  await page.hover(name);
  const card = await page.waitForSelector('#qm-card:not([hidden])', { timeout: 5000 });
  const text = await card.evaluate((c) => c.textContent);
  assert.match(text, /Sub in Items/);
  assert.match(text, /Public Sub Item355\(ByVal n As Long\)/);
  assert.match(text, /Item355 does its part of the work\./);
  assert.equal(await card.evaluate((c) => c.getAttribute('role')), 'tooltip');
  assert.equal(await page.$eval(name, (a) => a.getAttribute('aria-describedby')), 'qm-card');
  // The card is not in the way of a click on the name.
  assert.equal(await card.evaluate((c) => getComputedStyle(c).pointerEvents), 'none');
  await page.keyboard.press('Escape');
  await page.waitForSelector('#qm-card[hidden]');
  // Focus shows it too; leaving the name hides it.
  await page.focus(name);
  await page.waitForSelector('#qm-card:not([hidden])');
  await page.mouse.move(5, 5);
  await page.$eval(name, (a) => a.blur());
  await page.waitForSelector('#qm-card[hidden]');
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
