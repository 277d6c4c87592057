// The site's figures in headless Chromium, for bench/run.sh's table:
//   - the load of a member page of 20,000 lines, against the same text as a plain escaped
//     <pre> page (median of 7 loads each, a fresh page each time, from file://);
//   - the search answering a keystroke on an index of 100,000 symbols: from the key
//     going down in #search to the results in the DOM and laid out (median over
//     keystrokes of different prefixes).
// Prints the rows "| figure | value | target | met |" and exits 1 when one misses.
//
//   node bench/site_browser_bench.mjs BUILD_BIN_DIR [--loads N]
import fs from 'node:fs';
import path from 'node:path';
import {
  fileUrl, launchBrowser, tempDir, writeSite,
} from '../tests/browser/support.mjs';

const args = process.argv.slice(2);
const binDir = args[0];
const loadsAt = args.indexOf('--loads');
const LOADS = loadsAt > 0 ? Number(args[loadsAt + 1]) : 7;
const quillmark = binDir && path.join(path.resolve(binDir), 'quillmark');
if (!quillmark || !fs.existsSync(quillmark) || !(LOADS > 0)) {
  console.error('usage: node bench/site_browser_bench.mjs BUILD_BIN_DIR [--loads N]'
    + ' (with quillmark in it)');
  process.exit(2);
}
const LINES = 20000;
const SYMBOLS = 100000;
const log = (text) => process.stderr.write(`${text}\n`);

// A small deterministic generator, so that every run measures the same source.
function random(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

const VERBS = ['Get', 'Set', 'Load', 'Save', 'Calc', 'Draw', 'Find', 'Open', 'Close', 'Parse',
  'Print', 'Read', 'Write', 'Send', 'Update'];
const NOUNS = ['Account', 'Balance', 'Customer', 'Invoice', 'Order', 'Record', 'Report', 'Total',
  'Window', 'Buffer', 'Cache', 'Item', 'Line', 'Table', 'Value'];

// VB6 source of about `lines` lines: procedures of every kind with bodies of assignments,
// branches, loops, calls, strings with quotes and markup characters, hex numbers,
// comments and continued lines.
function varietySource(name, lines) {
  const pick = random(20000);
  const out = [`Attribute VB_Name = "${name}"`, 'Option Explicit', '',
    '\' Generated for the benchmark: a member of many procedures.',
    'Private Declare Function GetTickCount Lib "kernel32" () As Long',
    'Private Type Point', '    X As Long', '    Y As Long', 'End Type',
    'Public Enum Mode', '    ModeOff = 0', '    ModeOn = &H1', 'End Enum',
    'Private mCount As Long', ''];
  const body = [
    (i) => `    total = total + values(${i % 17}) * &H${((i * 31) % 4096).toString(16)}`,
    (i) => `    If total > ${i} Then total = total - ${i % 97} ' keep it small`,
    (i) => `    msg = "Item <${i}> & ""quoted"" text" & CStr(total)`,
    () => '    For k = LBound(values) To UBound(values)',
    () => '        values(k) = values(k) + 1',
    () => '    Next k',
    (i) => `    Select Case total Mod ${3 + (i % 7)}`,
    () => '        Case 0: total = 0',
    () => '        Case Else: total = total \\ 2',
    () => '    End Select',
    (i) => `    Call LogLine("step ${i}", _`,
    () => '        total)',
    () => '    Rem a remark line',
    (i) => `    d = #1/${1 + (i % 28)}/2001#`,
    () => '    \t\tmCount = mCount + 1   ',
  ];
  let n = 0;
  while (out.length < lines - 4) {
    const proc = `${VERBS[pick(VERBS.length)]}${NOUNS[pick(NOUNS.length)]}${n++}`;
    const kind = pick(3);
    out.push(`' ${proc} does part ${n} of the work.`);
    const params = '(ByVal total As Long, values() As Long)';
    if (kind === 0) out.push(`Public Function ${proc}${params} As Long`);
    else if (kind === 1) out.push(`Private Sub ${proc}${params.replace('ByVal', 'ByRef')}`);
    else out.push(`Friend Property Get ${proc}() As Long`);
    out.push('    Dim k As Long, msg As String, d As Date');
    const count = 4 + pick(20);
    for (let j = 0; j < count && out.length < lines - 2; ++j) {
      const start = pick(body.length);
      out.push(body[start](n * 100 + j));
    }
    out.push(kind === 0 ? 'End Function' : kind === 1 ? 'End Sub' : 'End Property', '');
  }
  while (out.length < lines) out.push(`' padding ${out.length}`);
  return out.slice(0, lines).join('\r\n') + '\r\n';
}

function writeProject(dir, name, modules) {
  fs.mkdirSync(dir, { recursive: true });
  const vbp = ['Type=Exe', ...modules.map((m) => `Module=${m.name}; ${m.name}.bas`),
    `Name="${name}"`];
  for (const m of modules) fs.writeFileSync(path.join(dir, `${m.name}.bas`), m.text, 'latin1');
  const file = path.join(dir, `${name}.vbp`);
  fs.writeFileSync(file, vbp.join('\r\n') + '\r\n', 'latin1');
  return file;
}

// Modules holding `count` declarations in all: subs, functions and constants.
function symbolModules(count, perModule = 10000) {
  const modules = [];
  for (let m = 0; m * perModule < count; ++m) {
    const lines = [`Attribute VB_Name = "Sym${m}"`, 'Option Explicit'];
    for (let i = m * perModule; i < Math.min(count, (m + 1) * perModule); ++i) {
      const name = `${VERBS[i % VERBS.length]}${NOUNS[(i / VERBS.length | 0) % NOUNS.length]}${i}`;
      if (i % 3 === 0) lines.push(`Public Sub ${name}()`, 'End Sub');
      else if (i % 3 === 1) lines.push(`Public Function ${name}() As Long`, 'End Function');
      else lines.push(`Public Const ${name.toUpperCase()} As Long = ${i}`);
    }
    modules.push({ name: `Sym${m}`, text: lines.join('\r\n') + '\r\n' });
  }
  return modules;
}

const escapeHtml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const median = (xs) => [...xs].sort((a, b) => a - b)[(xs.length - 1) >> 1];
const ms = (x) => `${x.toFixed(1)} ms`;

// Milliseconds from the start of the navigation to the load event, in a fresh page.
async function loadTime(browser, url) {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  const t = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventStart);
  await page.close();
  return t;
}

async function pageLoadFigure(browser, work) {
  log(`writing a member of ${LINES} lines and its site ...`);
  const text = varietySource('Big', LINES);
  const vbp = writeProject(path.join(work, 'big'), 'BigLoad', [{ name: 'Big', text }]);
  const site = writeSite(quillmark, vbp, path.join(work, 'big-site'));
  const member = path.join(site, 'files', 'Big.bas.html');
  if (!fs.existsSync(member)) throw new Error(`the site has no page ${member}`);
  log(`the member's page: ${fs.statSync(member).size} bytes, the search index: `
    + `${fs.statSync(path.join(site, 'assets', 'search-index.js')).size} bytes`);
  const plain = path.join(work, 'plain.html');
  fs.writeFileSync(plain, '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
    + `<title>Big.bas</title></head><body><pre>${escapeHtml(text)}</pre></body></html>\n`);
  const urls = { site: fileUrl(member), plain: fileUrl(plain) };
  const times = { site: [], plain: [] };
  await loadTime(browser, urls.site);
  await loadTime(browser, urls.plain);
  log(`loading each ${LOADS} times, in turns ...`);
  for (let i = 0; i < LOADS; ++i) {
    for (const kind of ['site', 'plain']) times[kind].push(await loadTime(browser, urls[kind]));
  }
  log(`  site page: ${times.site.map((t) => t.toFixed(0)).join(' ')} ms`);
  log(`  plain page: ${times.plain.map((t) => t.toFixed(0)).join(' ')} ms`);
  const site_ = median(times.site);
  const plain_ = median(times.plain);
  const ratio = site_ / plain_;
  return {
    figure: `site page of a ${LINES.toLocaleString('en')}-line member / plain pre page,`
      + ` load event (median of ${LOADS})`,
    value: `${ratio.toFixed(2)} (${ms(site_)} / ${ms(plain_)})`,
    target: 'at most 3',
    met: ratio <= 3,
  };
}

// Resolves once #search-results has not changed for a while.
async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const list = document.getElementById('search-results');
    let timer;
    const observer = new MutationObserver(() => {
      clearTimeout(timer);
      timer = setTimeout(done, 250);
    });
    function done() { observer.disconnect(); resolve(); }
    observer.observe(list, { childList: true, subtree: true, characterData: true });
    timer = setTimeout(done, 250);
  }));
}

// Types `text` into #search and returns the milliseconds from its last key going down to
// the first change of the results after it, laid out; null when the results never change.
async function keystroke(page, text) {
  await page.$eval('#search', (box) => {
    box.value = '';
    box.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await settle(page);
  await page.focus('#search');
  if (text.length > 1) {
    await page.keyboard.type(text.slice(0, -1));
    await settle(page);
  }
  await page.evaluate(() => {
    window.quillmarkBench = new Promise((resolve) => {
      const list = document.getElementById('search-results');
      let t0 = null;
      const keyDown = () => { t0 = performance.now(); };
      document.addEventListener('keydown', keyDown, { capture: true, once: true });
      const observer = new MutationObserver(() => {
        if (t0 === null) return;
        list.getBoundingClientRect();
        observer.disconnect();
        resolve(performance.now() - t0);
      });
      observer.observe(list, { childList: true, subtree: true, characterData: true });
      setTimeout(() => { observer.disconnect(); resolve(null); }, 10000);
    });
  });
  await page.keyboard.type(text.slice(-1));
  return page.evaluate(() => window.quillmarkBench);
}

async function searchFigure(browser, work) {
  log(`writing a project of ${SYMBOLS.toLocaleString('en')} declarations and its site ...`);
  const vbp = writeProject(path.join(work, 'symbols'), 'ManySymbols', symbolModules(SYMBOLS));
  const site = writeSite(quillmark, vbp, path.join(work, 'symbols-site'));
  log(`  its search index: ${fs.statSync(path.join(site, 'assets', 'search-index.js')).size} bytes`);
  const page = await browser.newPage();
  await page.goto(fileUrl(path.join(site, 'index.html')), { waitUntil: 'load', timeout: 120000 });
  // One letter, short and long prefixes, a full name, and text found only inside names.
  const typed = ['s', 'L', 'ca', 'Dra', 'FindOrd', 'WriteTable', 'GetAccount1', 'otal', 'e'];
  const times = [];
  for (const text of typed) {
    const t = await keystroke(page, text);
    if (t === null) throw new Error(`typing "${text}" on ${page.url()} changed no result`);
    log(`  "${text}": ${ms(t)}`);
    times.push(t);
  }
  await page.close();
  const m = median(times);
  return {
    figure: `search keystroke on ${SYMBOLS.toLocaleString('en')} symbols`
      + ` (median of ${typed.length} prefixes)`,
    value: `${ms(m)} (slowest ${ms(Math.max(...times))})`,
    target: 'under 50 ms',
    met: m < 50,
  };
}

const work = tempDir('browser-bench');
const browser = await launchBrowser();
const rows = [];
try {
  for (const figure of [pageLoadFigure, searchFigure]) {
    try {
      rows.push(await figure(browser, work));
    } catch (e) {
      log(`bench: ${e.message}`);
      const value = `failed: ${e.message.split('\n')[0]}`;
      rows.push({ figure: figure.name, value, target: '', met: false });
    }
  }
} finally {
  await browser.close();
}
for (const r of rows) {
  console.log(`| ${r.figure} | ${r.value} | ${r.target} | ${r.met ? 'yes' : 'NO'} |`);
}
process.exit(rows.every((r) => r.met) ? 0 : 1);
