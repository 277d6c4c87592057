// The site's figures in headless Chromium, for bench/run.sh's table:
//   - the load of a member page of 20,000 lines, against the same file as GNU Global's
//     htags writes it (Debian's global, with Universal Ctags for the definitions and its
//     Pygments parser for the references, as bench/peers/vb6.ctags sets them up); median
//     of 7 loads each, a fresh page each time, from file://;
//   - on the bench's project (--project, the .vbp that bench/run.sh generates): the load of
//     the slowest symbols page (each loaded once, the slowest then 7 times), and what a
//     member page loads when it opens (the page and what it asks for, in bytes; a page
//     that is not searched needs no search index);
//   - the search answering a keystroke on an index of 100,000 symbols: from the key
//     going down in #search to the results in the DOM and laid out (median over
//     keystrokes of different prefixes).
// Prints the rows "| figure | value | target | met |" and exits 1 when one misses.
//
//   node bench/site_browser_bench.mjs BUILD_BIN_DIR [--loads N] [--project VBP]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  fileUrl, launchBrowser, tempDir, writeSite,
} from '../tests/browser/support.mjs';

const args = process.argv.slice(2);
const binDir = args[0];
const loadsAt = args.indexOf('--loads');
const LOADS = loadsAt > 0 ? Number(args[loadsAt + 1]) : 7;
const projectAt = args.indexOf('--project');
const benchProject = projectAt > 0 ? path.resolve(args[projectAt + 1]) : null;
const HERE = path.dirname(fileURLToPath(import.meta.url));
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

// Runs a command, throwing with its own words when it fails.
function run(command, argv, options = {}) {
  const r = spawnSync(command, argv, { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, ...options });
  if (r.error) throw new Error(`cannot run ${command}: ${r.error.message}`);
  if (r.status !== 0) throw new Error(`${command} exited with ${r.status}: ${r.stderr}${r.stdout}`);
  return r.stdout;
}

// The gtags.conf that global installs, with a label for VB6 appended: Universal Ctags
// with bench/peers/vb6.ctags for the definitions, the Pygments parser's VB.NET lexer for
// the references.
function htagsConf(work) {
  const installed = ['/etc/gtags/gtags.conf', '/etc/gtags.conf', '/usr/share/gtags/gtags.conf']
    .find((f) => fs.existsSync(f));
  if (!installed) throw new Error('no gtags.conf of global (./dev bench installs global)');
  const ctags = path.join(work, 'ctags-vb6');
  fs.writeFileSync(ctags, `#!/bin/sh\nexec ctags-universal --options=${path.join(HERE, 'peers', 'vb6.ctags')} "$@"\n`,
    { mode: 0o755 });
  const conf = path.join(work, 'gtags.conf');
  fs.writeFileSync(conf, `${fs.readFileSync(installed, 'utf8')}\nvb6|VB6:\\
	:tc=common:tc=htags:\\
	:ctagscom=${ctags}:\\
	:pygmentslib=$libdir/gtags/pygments-parser.la:\\
	:langmap=VBNet\\:.bas.cls.frm.ctl.dob.pag.BAS.CLS.FRM.CTL.Bas.Cls.Frm.Ctl:\\
	:gtags_parser=VBNet\\:$pygmentslib:
`);
  return conf;
}

// htags' page of the one file in `dir`, written into `out`.
function htagsPage(work, dir, file) {
  const env = { ...process.env, GTAGSCONF: htagsConf(work), GTAGSLABEL: 'vb6' };
  const db = path.join(work, 'gtags-db');
  const out = path.join(work, 'htags');
  fs.mkdirSync(db, { recursive: true });
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(work, 'gtags-files'), `${file}\n`);
  run('gtags', ['-f', path.join(work, 'gtags-files'), db], { cwd: dir, env });
  run('htags', ['-d', db, '-s', '-a', '-n', '-o', '-I', '-T', '-h', '--show-position', '--fixed-guide',
    '-t', 'Bench', out], { cwd: dir, env });
  const map = fs.readFileSync(path.join(out, 'HTML', 'FILEMAP'), 'utf8');
  const line = map.split('\n').find((l) => l.startsWith(`${file}\t`));
  if (!line) throw new Error(`htags mapped no page to ${file}`);
  return path.join(out, 'HTML', line.split('\t')[1]);
}

async function pageLoadFigure(browser, work) {
  log(`writing a member of ${LINES} lines, its site and its htags pages ...`);
  const text = varietySource('Big', LINES);
  const dir = path.join(work, 'big');
  const vbp = writeProject(dir, 'BigLoad', [{ name: 'Big', text }]);
  const site = writeSite(quillmark, vbp, path.join(work, 'big-site'));
  const member = path.join(site, 'files', 'Big.bas.html');
  if (!fs.existsSync(member)) throw new Error(`the site has no page ${member}`);
  log(`the member's page: ${fs.statSync(member).size} bytes, the search index: `
    + `${fs.statSync(path.join(site, 'assets', 'search-index.js')).size} bytes`);
  const peer = htagsPage(work, dir, 'Big.bas');
  const urls = { site: fileUrl(member), htags: fileUrl(peer) };
  const times = { site: [], htags: [] };
  await loadTime(browser, urls.site);
  await loadTime(browser, urls.htags);
  log(`loading each ${LOADS} times, in turns ...`);
  for (let i = 0; i < LOADS; ++i) {
    for (const kind of ['site', 'htags']) times[kind].push(await loadTime(browser, urls[kind]));
  }
  log(`  site page: ${times.site.map((t) => t.toFixed(0)).join(' ')} ms`);
  log(`  htags page: ${times.htags.map((t) => t.toFixed(0)).join(' ')} ms`);
  const site_ = median(times.site);
  const htags_ = median(times.htags);
  const ratio = site_ / htags_;
  return {
    figure: `site page of a ${LINES.toLocaleString('en')}-line member / htags' page of it,`
      + ` load event (median of ${LOADS})`,
    value: `${ratio.toFixed(2)} (${ms(site_)} / ${ms(htags_)})`,
    target: 'at most 0.5',
    met: ratio <= 0.5,
  };
}

// The site of the bench's project, written once for the figures that look at it.
let benchSite = null;
function benchProjectSite(work) {
  if (!benchProject) throw new Error('no --project given (bench/run.sh gives its project)');
  if (!benchSite) {
    log(`writing the site of ${benchProject} ...`);
    benchSite = writeSite(quillmark, benchProject, path.join(work, 'bench-site'));
  }
  return benchSite;
}

async function symbolsFigure(browser, work) {
  const site = benchProjectSite(work);
  const pages = fs.readdirSync(site).filter((f) => /^symbols.*\.html$/.test(f)).sort();
  if (pages.length === 0) throw new Error(`${site} has no symbols page`);
  let slowest = null;
  let biggest = 0;
  for (const file of pages) {
    const t = await loadTime(browser, fileUrl(path.join(site, file)));
    biggest = Math.max(biggest, fs.statSync(path.join(site, file)).size);
    if (!slowest || t > slowest.t) slowest = { file, t };
  }
  const times = [];
  for (let i = 0; i < LOADS; ++i) times.push(await loadTime(browser, fileUrl(path.join(site, slowest.file))));
  log(`  ${slowest.file}: ${times.map((t) => t.toFixed(0)).join(' ')} ms`);
  const m = median(times);
  return {
    figure: `slowest of the ${pages.length} symbols pages (${slowest.file}; the biggest`
      + ` ${(biggest / 1024).toFixed(0)} KB), load event (median of ${LOADS})`,
    value: ms(m),
    target: 'under 300 ms',
    met: m < 300,
  };
}

// Shown, not held to a target: the bench's generated code calls little of itself, so that
// nearly every declaration is on this page, which a real project's is not.
async function unusedFigure(browser, work) {
  const site = benchProjectSite(work);
  const file = path.join(site, 'unused.html');
  const rows = (fs.readFileSync(file, 'utf8').match(/<tr><td>/g) || []).length;
  const times = [];
  for (let i = 0; i < LOADS; ++i) times.push(await loadTime(browser, fileUrl(file)));
  return {
    figure: `unused-code page of the bench's project (${rows.toLocaleString('en')} rows,`
      + ` ${(fs.statSync(file).size / 1e6).toFixed(1)} MB), load event (median of ${LOADS})`,
    value: ms(median(times)),
    target: '',
    met: null,
  };
}

async function memberBytesFigure(browser, work) {
  const site = benchProjectSite(work);
  const files = fs.readdirSync(path.join(site, 'files')).filter((f) => f.endsWith('.html')).sort();
  if (files.length === 0) throw new Error(`${site} has no member page`);
  const member = path.join(site, 'files', files[0]);
  const page = await browser.newPage();
  const asked = new Set();
  page.on('request', (r) => { if (r.url().startsWith('file:')) asked.add(r.url().split('#')[0]); });
  await page.goto(fileUrl(member), { waitUntil: 'load', timeout: 120000 });
  // What the page's scripts ask for once it has loaded, a moment later, counts too.
  await new Promise((resolve) => { setTimeout(resolve, 500); });
  await page.close();
  let bytes = 0;
  const parts = [];
  for (const url of asked) {
    const file = fileURLToPath(url);
    const size = fs.existsSync(file) ? fs.statSync(file).size : 0;
    bytes += size;
    parts.push(`${path.basename(file)} ${(size / 1024).toFixed(0)} KB`);
  }
  const searchIndex = [...asked].some((u) => u.endsWith('/search-index.js'));
  return {
    figure: `bytes a member page loads on open (${files[0]})`,
    value: `${(bytes / 1024).toFixed(0)} KB: ${parts.join(', ')}`,
    target: 'no search index',
    met: !searchIndex,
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
  for (const figure of [pageLoadFigure, symbolsFigure, unusedFigure, memberBytesFigure, searchFigure]) {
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
  const met = r.met === null ? '' : r.met ? 'yes' : 'NO';
  console.log(`| ${r.figure} | ${r.value} | ${r.target} | ${met} |`);
}
process.exit(rows.every((r) => r.met !== false) ? 0 : 1);
