// What the site's browser checks share: their arguments, writing a site with the built
// quillmark into a temporary folder, finding the tools, and launching Debian's Chromium
// through puppeteer-core.
//
// A check that cannot run because a tool is missing exits with SKIP (CTest's
// SKIP_RETURN_CODE) after saying which tool and how to get it; anything else that goes
// wrong is a failure.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const SKIP = 77;
export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

// node CHECK.mjs QUILLMARK EXAMPLES_DIR
export function checkArgs() {
  const [quillmark, examples] = process.argv.slice(2);
  if (!quillmark || !examples) {
    console.error(`usage: node ${path.basename(process.argv[1])} QUILLMARK EXAMPLES_DIR`);
    process.exit(2);
  }
  for (const p of [quillmark, examples]) {
    if (!fs.existsSync(p)) {
      console.error(`${p} does not exist`);
      process.exit(2);
    }
  }
  return { quillmark: path.resolve(quillmark), examples: path.resolve(examples) };
}

// A new empty folder, removed when the process exits.
export function tempDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `quillmark-${prefix}-`));
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Writes the site of a .vbp or .vbg into outDir (which must not hold anything else) and
// returns outDir. Throws with quillmark's own words when it fails.
export function writeSite(quillmark, input, outDir, extraArgs = []) {
  const run = spawnSync(quillmark, ['--quiet', '--site', ...extraArgs, input, outDir], {
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });
  if (run.error) throw new Error(`cannot run ${quillmark}: ${run.error.message}`);
  if (run.status !== 0) {
    throw new Error(
      `quillmark --site ${input} exited with ${run.status}:\n${run.stderr}${run.stdout}`);
  }
  if (!fs.existsSync(path.join(outDir, 'index.html'))) {
    throw new Error(`quillmark --site ${input} wrote no ${path.join(outDir, 'index.html')}`);
  }
  return outDir;
}

// Every .html file below dir, sorted.
export function htmlFiles(dir) {
  return fs
    .readdirSync(dir, { recursive: true })
    .filter((f) => f.endsWith('.html'))
    .map((f) => path.join(dir, f))
    .sort();
}

export function fileUrl(p) {
  return pathToFileURL(p).href;
}

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch {
      // not in this folder
    }
  }
  return null;
}

// QUILLMARK_CHROMIUM when set, else Debian's chromium on PATH.
export function findChromium() {
  const chosen = process.env.QUILLMARK_CHROMIUM;
  if (chosen) {
    if (!fs.existsSync(chosen)) skip(`QUILLMARK_CHROMIUM names ${chosen}, which does not exist`);
    return chosen;
  }
  const found = onPath('chromium') || onPath('chromium-browser');
  if (!found) skip('Chromium is not installed (./dev test installs Debian\'s chromium)');
  return found;
}

export function findJava() {
  const found = onPath('java');
  if (!found) skip('Java is not installed (./dev test installs default-jre-headless)');
  return found;
}

// A file of an npm package of package.json, or a skip naming the package.
export function npmFile(pkg, relative) {
  const file = path.join(ROOT, 'node_modules', pkg, relative);
  if (!fs.existsSync(file)) {
    skip(`${pkg} is not installed (run npm ci at ${ROOT}; ./dev test does)`);
  }
  return file;
}

// Launches headless Chromium with a fresh profile that is removed when the browser closes.
// The sandbox is left out only for root, where Chromium refuses to start with it.
export async function launchBrowser() {
  npmFile('puppeteer-core', 'package.json');
  const executablePath = findChromium();
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmark-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath,
      headless: true,
      args,
      defaultViewport: { width: 1280, height: 800 },
    });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw new Error(`cannot start ${executablePath}: ${e.message}`);
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new page that turns the page's own errors into a failure of the check.
export async function newPage(browser) {
  const page = await browser.newPage();
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(e.message));
  return page;
}

// Writes a group whose names a site must take care with into dir and returns its .vbg: a
// project named with quotes and markup, two projects named alike but for case (the first
// references the second), a "#" in a member's file name, the bytes 0x80-0x9F of
// Windows-1252 in a comment, a string and names (the five it leaves undefined are C1
// controls), and a Sub named main.
export function writeOddGroup(dir) {
  const put = (relative, text) => {
    const file = path.join(dir, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    // Each character of the text is one byte of the file.
    fs.writeFileSync(file, Buffer.from(text, 'latin1'));
  };
  let high = '';
  for (let b = 0x80; b <= 0x9f; b += 1) high += String.fromCharCode(b);
  put('G.vbg', 'VBGROUP 5.0\r\nStartupProject=Quote\\Q.vbp\r\nProject=a\\Tools.vbp\r\nProject=b\\TOOLS.vbp\r\n');
  put('Quote/Q.vbp', 'Name="Say ""hi"" </script> & <b>"\r\nReference=*\\A..\\b\\TOOLS.vbp\r\n'
    + 'Module=Odd; Odd#1.bas\r\nForm=F.frm\r\n');
  put('Quote/Odd#1.bas', `Attribute VB_Name = "Odd"\r\n' ${high}\r\nPublic Const S = "${high}"\r\n`
    + 'Public Sub main()\r\n    Call Upper: Call A\x81\r\nEnd Sub\r\n'
    + 'Public Sub A\x81()\r\nEnd Sub\r\nPublic Sub A_()\r\nEnd Sub\r\nPublic Sub \x8d()\r\nEnd Sub\r\n');
  put('Quote/F.frm', 'VERSION 5.00\r\nBegin VB.Form F\r\n   Caption = "' + high + '"\r\n'
    + '   Begin VB.TextBox txt\x81\r\n   End\r\n   Begin VB.TextBox txt\r\n   End\r\nEnd\r\n'
    + 'Attribute VB_Name = "F"\r\nPrivate Sub txt\x81_Change()\r\n    txt\x81.Text = S: main\r\nEnd Sub\r\n');
  put('a/Tools.vbp', 'Name="Tools"\r\nModule=L; L.bas\r\n');
  put('a/L.bas', 'Attribute VB_Name = "L"\r\nPublic Sub Lower()\r\nEnd Sub\r\n');
  put('b/TOOLS.vbp', 'Name="TOOLS"\r\nModule=U; U.bas\r\n');
  put('b/U.bas', 'Attribute VB_Name = "U"\r\nPublic Sub Upper()\r\nEnd Sub\r\n');
  return path.join(dir, 'G.vbg');
}
