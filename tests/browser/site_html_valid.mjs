// Every page of the example's site, and of its group's site, checked by the W3C Nu HTML
// checker (vnu.jar from npm, on Debian's Java): no errors.
//
//   node tests/browser/site_html_valid.mjs QUILLMARK EXAMPLES_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  checkArgs, findJava, htmlFiles, npmFile, tempDir, writeOddGroup, writeSite,
} from './support.mjs';

const { quillmark, examples } = checkArgs();
const java = findJava();
const vnu = npmFile('vnu-jar', 'build/dist/vnu.jar');
const demo = path.join(examples, 'Demo');

// Runs the checker on the files and returns its messages of type error.
function check(files) {
  const run = spawnSync(java, ['-jar', vnu, '--errors-only', '--format', 'json', ...files], {
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });
  if (run.error) throw new Error(`cannot run ${java}: ${run.error.message}`);
  // The checker writes its report to stderr and exits 1 when it found errors.
  let report;
  try {
    report = JSON.parse(run.stderr);
  } catch {
    throw new Error(
      `the checker exited with ${run.status} and no report:\n${run.stderr}${run.stdout}`);
  }
  return report.messages.filter((m) => m.type === 'error' || m.type === 'non-document-error');
}

function describe(m, root) {
  const file = m.url ? path.relative(root, fileURLToPath(m.url)) : '?';
  const line = m.firstLine ?? m.lastLine;
  const where = line ? `:${line}:${m.firstColumn ?? m.lastColumn ?? ''}` : '';
  const extract = m.extract ? `\n    ${m.extract.replace(/\s+/g, ' ').trim()}` : '';
  return `${file}${where}: ${m.message}${extract}`;
}

const inputs = [
  { name: 'Demo.vbp', make: () => path.join(demo, 'Demo.vbp') },
  { name: 'Demo.vbg', make: () => path.join(demo, 'Demo.vbg') },
  { name: 'a group of odd names', make: () => writeOddGroup(tempDir('html-valid-input')) },
  { name: 'the examples folder', make: () => examples },
];

for (const { name, make } of inputs) {
  test(`every page of the site of ${name} is valid HTML`, () => {
    const site = writeSite(quillmark, make(), tempDir('html-valid'));
    const pages = htmlFiles(site);
    // index, symbols, references and a page per member at the least.
    assert.ok(pages.length >= 4, `only ${pages.length} pages: ${pages.join(', ')}`);
    const errors = check(pages);
    assert.equal(errors.length, 0,
      `${errors.length} errors in ${pages.length} pages:\n`
      + errors.map((m) => describe(m, site)).join('\n'));
    console.log(`# ${pages.length} pages checked`);
  });
}
