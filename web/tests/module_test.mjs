// The WebAssembly module under Node.js, without a browser: on every answer
// file of the table (cases.mjs) it must print the same bytes as the native
// programs, the checker's verdict and explain's text and HTML reports.
//
//   node module_test.mjs MODULE.js NATIVE-DIR SOURCE-DIR WORK-DIR
//
// NATIVE-DIR holds the native polygon-checker, polygon-explain and
// polygon-classes.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {test} from 'node:test';

import {makeCases, nativeOutputs, taskName} from './cases.mjs';

const [modulePath, nativeDir, sourceDir, workDir] = process.argv.slice(2);
const native = (program) => path.resolve(nativeDir, program);

async function loadModule() {
  const factory = createRequire(import.meta.url)(path.resolve(modulePath));
  const Module = {};
  const ready = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  factory(Module);
  await ready;
  return Module.PolygonWeb;
}

fs.rmSync(workDir, {recursive: true, force: true});
const cases = makeCases(workDir, native('polygon-classes'), sourceDir);
const web = await loadModule();
const FS = web.FS;

test('the task size from the name is the checker\'s', () => {
  const table = [['Q07.txt', 7], ['dir/Q13.TXT', 13], ['Q0A.txt', 17], ['QK8.txt', 278],
                 ['Q\x7f\x7f.txt', 869], ['a.txt', -1], ['answer 1.txt', -1], ['output.txt', 758]];
  for (const [name, n] of table) assert.equal(web.taskSize(name), n, name);
});

for (const [index, c] of cases.entries()) {
  test(c.label + ' (' + c.name + (c.n >= 0 ? ', n = ' + c.n : '') + ')', () => {
    const expected = nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
    const dir = '/case' + index;
    FS.mkdir(dir);
    FS.chdir(dir);
    FS.writeFile(c.name, fs.readFileSync(c.path));

    const verdict = web.check(c.name, c.n);
    assert.equal(verdict.text, expected.verdict.toString('utf8'), 'the verdict');

    const report = web.explain(c.name, c.n);
    assert.equal(report.messages, '');
    assert.equal(report.text, expected.text.toString('utf8'), 'the text report');
    assert.ok(report.html, 'an HTML report');
    assert.ok(Buffer.from(report.html).equals(expected.html), 'the HTML report, byte for byte');

    FS.unlink(c.name);
    FS.chdir('/');
  });
}

test('a file that is not there, and a name that gives no task size', () => {
  FS.chdir('/');
  assert.equal(web.check('Q04.txt', -1).text, '0\nCannot open Q04.txt\n');
  assert.equal(web.check('Q04.txt', 4).text, '0\nCannot open Q04.txt\n');
  FS.writeFile('a.txt', '1\n1 3 1 4 1 5\n');
  assert.equal(web.check('a.txt', -1).text, '0\nCannot take the task size from the name a.txt\n');
  assert.equal(web.check('a.txt', 4).text, '1\nOK\n');
  const report = web.explain('a.txt', -1);
  assert.equal(report.status, 2);
  assert.equal(report.html, null);
  assert.match(report.messages, /Cannot take the task size from the name a\.txt/);
  FS.unlink('a.txt');
});

test('a file that opens but cannot be read: the read error names it as the checker does', () => {
  // A device whose every read fails with an I/O error, as a File that the
  // browser can no longer read does; natively, a process's own memory at
  // offset 0. With n typed, the checker's verdict is the one on the same
  // bytes under the name that gives n, and a read error names that name.
  const dir = '/unreadable';
  FS.mkdir(dir);
  FS.chdir(dir);
  FS.createDevice(dir, 'Q07.txt', () => { throw new Error('unreadable'); }, null);
  for (const n of [-1, 7, 9]) {
    const name = n >= 0 ? taskName(n) : 'Q07.txt';
    const nativeDir = path.join(workDir, 'unreadable', String(n));
    fs.mkdirSync(nativeDir, {recursive: true});
    fs.symlinkSync('/proc/self/mem', path.join(nativeDir, name));
    const expected = execFileSync(native('polygon-checker'), [name], {cwd: nativeDir});
    assert.equal(expected.toString('utf8'), '0\nCannot read ' + name + '\n');
    assert.equal(web.check('Q07.txt', n).text, expected.toString('utf8'), 'n = ' + n);
  }
  FS.chdir('/');
});
