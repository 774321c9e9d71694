// The answer files that the web tests give the page and the module, and
// what the native programs print for each: the page must print the same
// bytes.
//
// Each case lives in a directory of its own, so that many can have the same
// name. A case is {label, dir, name, n, path}: n is the task size typed into
// the page (-1: none, the name gives it).

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// Deterministic bytes: the same junk on every run.
function junk(size, seed) {
  const bytes = Buffer.alloc(size);
  let x = seed >>> 0;
  for (let i = 0; i < size; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  return bytes;
}

// One solution of task size n: the fan from vertex 1.
function fan(n) {
  const parts = [];
  for (let v = 3; v <= n + 1; ++v) parts.push('1 ' + v);
  return parts.join(' ');
}

// A solution of task size 278 whose diagonals 48 and 49, 100-102 and
// 101-103, cross by the boundary: the fan from vertex 1 with the ear
// 100-102 and 100-103 in place of 1-101 and 1-102, and 101-103 in place of
// 1-50.
function shortCrossing278() {
  const d = [];
  for (let v = 3; v <= 279; ++v) {
    if (v === 50) continue;
    d.push(v === 101 ? '100 102' : v === 102 ? '100 103' : '1 ' + v);
  }
  d.splice(47, 0, '101 103');
  d.splice(47, 0, d.splice(d.indexOf('100 102'), 1)[0]);
  return d.join(' ');
}

// The file name that gives task size n, as checker::TaskName makes it.
export function taskName(n) {
  const c1 = Math.min(48 + Math.floor(n / 10), 127);
  const c2 = n + 528 - 10 * c1;
  return 'Q' + String.fromCharCode(c1) + String.fromCharCode(c2) + '.txt';
}

// Writes the cases under `root`; `classes` is the native polygon-classes.
export function makeCases(root, classes, sourceDir) {
  const cases = [];
  const add = (label, name, bytes, n = -1) => {
    const dir = path.join(root, String(cases.length).padStart(2, '0'));
    fs.mkdirSync(dir, {recursive: true});
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    cases.push({label, dir, name, n, path: file});
    return file;
  };
  const example = (name) => fs.readFileSync(path.join(sourceDir, 'examples', name));

  add('passes', 'Q04.txt', example('Q04.txt'));
  add('many problems (the example)', 'Q07.txt', example('Q07.txt'));
  add('incorrect diagonal', 'Q04.txt', '1\n1 2 1 4 1 5\n');
  add('crossing', 'Q04.txt', '1\n1 4 2 5 1 3\n');
  add('triangle count', 'Q04.txt', '1\n1 3 1 3 1 4\n');
  add('equivalent', 'Q04.txt', '2\n1 3 1 4 1 5\n2 4 2 5 2 6\n');
  add('cannot be read', 'Q04.txt', '2\n1 3 1 4 1 5\n2 6 2 5');
  add('CR LF lines, byte 26 ends the input', 'Q04.txt',
      '2\r\n1 3 1 4 1 5\r\n2 4 2 5 2 6\x1a\r\nnot read\r\n');
  add('words', 'Q04.txt', 'no numbers here\n');
  add('junk bytes', 'Q05.txt', junk(4096, 7));
  add('empty', 'Q04.txt', '');
  add('a count of 0', 'Q07.txt', '0\n');
  add('a count below 0', 'Q07.txt', '-3\n');
  add('n = 0', 'Q00.txt', '3\n');
  add('n = 869 (two bytes 127 in the name)', taskName(869),
      '2\n' + fan(869) + '\n' + fan(869) + '\n');
  add('a name of letters (n = 758)', 'output.txt', example('Q04.txt'));
  add('a name that is not ASCII', 'Lösung04.txt', example('Q07.txt'));
  add('n typed over the name', 'Q07.txt', example('Q07.txt'), 9);
  add('no task size in the name, n typed', 'answer 1.txt', example('Q04.txt'), 4);

  add('short crossing, n = 278', 'QK8.txt', '2\n' + fan(278) + '\n' + shortCrossing278() + '\n');
  add('equivalent pair, n = 22', 'Q22.txt',
      '2\n' + fan(22) + '\n' + fan(22).split(' ').reverse().join(' ') + '\n');
  const q17 = add('best answer, n = 17', 'Q17.txt', Buffer.alloc(0));
  execFileSync(classes, ['17', q17], {stdio: 'ignore'});
  const best = fs.readFileSync(q17);
  // Cut inside a number, half-way through.
  let cut = best.length >> 1;
  while (best[cut] === 0x20 || best[cut] === 0x0a) ++cut;
  add('cut-off file', 'Q17.txt', best.subarray(0, cut + 1));
  const q22 = add('best answer, n = 22 (10.8 MB)', 'Q22.txt', Buffer.alloc(0));
  execFileSync(classes, ['22', q22], {stdio: 'ignore'});
  return cases;
}

// What the native programs print for `c`: {verdict, html, text} as bytes.
// With n typed, the verdict is the checker's for the same bytes under a name
// that gives n, and explain gets --n.
export function nativeOutputs(c, checker, explain) {
  let verdict;
  if (c.n >= 0) {
    const named = path.join(c.dir, 'named', taskName(c.n));
    fs.mkdirSync(path.dirname(named), {recursive: true});
    fs.copyFileSync(c.path, named);
    verdict = execFileSync(checker, [taskName(c.n)], {cwd: path.dirname(named)});
  } else {
    verdict = execFileSync(checker, [c.name], {cwd: c.dir});
  }
  const report = path.join(c.dir, 'native-report.html');
  const args = (c.n >= 0 ? ['--n', String(c.n)] : []).concat(['--html', report, '--', c.name]);
  let text;
  try {
    text = execFileSync(explain, args, {cwd: c.dir});
  } catch (e) {
    // Exit status 1: the file has problems, which is no failure here.
    if (e.status !== 1) throw e;
    text = e.stdout;
  }
  return {verdict, html: fs.readFileSync(report), text};
}
