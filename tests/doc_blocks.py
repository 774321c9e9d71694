#!/usr/bin/env python3
"""The documentation's instructions, run as written.

usage: tests/doc_blocks.py [--check] [SCENARIO...]

A code block of README.md or docs/*.md marked with a comment on the line
before it,

    <!-- test: NAME -->          a block to run (sh), or to hold against CI
    <!-- test: file PATH -->     a copy of the file PATH of the source tree

is one of these. --check (cheap, in CTest) reads them all and checks what
needs no build: every marked block belongs to a scenario below and every
scenario finds its blocks; a file block is its file (comment and blank lines
aside); a block that CI runs (the package and Windows builds, the package
test, dpkg-buildpackage) is, line for line, in .ci/run or the script that
runs it; and every package an apt-get line of the documentation installs is
installed by .ci/run, so that CI's fresh machine follows the documentation.

Without --check, each scenario (or those named) runs its blocks as written,
one after another in a clean clone of this source (tests/clean_clone.sh) in a
scratch directory, each with `bash -e -o pipefail`, and checks what they
print and make. The judges' own tools are the bundle in $JUDGES_DIR (by
default ../shared/judges beside the source): `verifyproblem` and `bt` are
commands that run its problemtools and BAPCtools drivers, `cmsImportTask`
one that checks the task's layout as CMS reads it and runs CMS's checker
step on its testcases, and DMOJ's bridged checker judges the DMOJ package.
An apt-get line checks that each package it names is installed, instead of
installing it. Without the bundle a scenario that needs it fails under CI
(CI set) and is skipped elsewhere.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
IN_CI = bool(os.environ.get('CI'))
JUDGES = os.path.abspath(os.environ.get('JUDGES_DIR') or
                         os.path.join(REPO, os.pardir, 'shared', 'judges'))

MARKED = re.compile(r'^(?P<indent> *)<!-- test: (?P<name>[^>]+?) -->\n'
                    r'(?P=indent)```(?P<lang>[\w-]*)\n(?P<body>.*?)\n(?P=indent)```$',
                    re.M | re.S)

# The scenarios: the blocks each runs, in order, in one clean clone.
SCENARIOS = {
    'readme': ['readme-release', 'readme-judge', 'test-files'],
    'testlib': ['testlib'],
    'ejudge': ['ejudge'],
    'dmoj': ['dmoj'],
    'kattis': ['kattis', 'problemtools', 'domjudge', 'bapctools'],
    'cms': ['cms', 'cms-example'],
    'packages-without-web': ['packages-without-web'],
}
# Blocks that CI runs itself, each line as written in the file named.
CI_BLOCKS = {
    'packages': '.ci/run',
    'windows': '.ci/run',
    'apt-package-tests': '.ci/run',
    'apt-packages': '.ci/run',
    'debian': 'tests/debian_package_test.sh',
}
NEEDS_JUDGES = {'kattis', 'dmoj', 'cms'}


def documents():
    paths = [os.path.join(REPO, 'README.md')]
    docs = os.path.join(REPO, 'docs')
    paths += sorted(os.path.join(docs, name) for name in os.listdir(docs) if name.endswith('.md'))
    return paths


def marked_blocks():
    """name -> (document, body); every file block under 'file PATH'."""
    blocks = {}
    for path in documents():
        with open(path, encoding='utf-8') as f:
            text = f.read()
        markers = text.count('<!-- test: ')
        found = 0
        for match in MARKED.finditer(text):
            found += 1
            indent = len(match.group('indent'))
            body = '\n'.join(line[indent:] for line in match.group('body').split('\n'))
            name = match.group('name')
            if name in blocks:
                raise SystemExit(f'{path}: the block {name} is marked twice')
            blocks[name] = (os.path.relpath(path, REPO), body)
        if found != markers:
            raise SystemExit(f'{path}: {markers - found} test markers stand before no code block')
    return blocks


def commands(body):
    """The block's lines as shell commands: continuations joined, comments dropped."""
    joined = body.replace('\\\n', ' ')
    lines = []
    for line in joined.split('\n'):
        line = re.sub(r'\s+#.*$', '', line).strip()
        line = re.sub(r'\s+', ' ', line)
        if line and not line.startswith('#'):
            lines.append(line)
    return lines


def apt_packages(body):
    packages = []
    for line in commands(body):
        words = line.split()
        for i in range(len(words) - 1):
            if words[i:i + 2] == ['apt-get', 'install']:
                packages += [w for w in words[i + 2:] if not w.startswith(('-', '$'))]
    return packages


def meaningful(text):
    return [line.rstrip() for line in text.split('\n')
            if line.strip() and not line.lstrip().startswith('#')]


def check_statically(blocks):
    problems = []
    claimed = {name for names in SCENARIOS.values() for name in names} | set(CI_BLOCKS)
    for name, (document, body) in blocks.items():
        if name.startswith('file '):
            path = os.path.join(REPO, name[5:])
            if not os.path.isfile(path):
                problems.append(f'{document}: the block of {name[5:]} names no file')
                continue
            with open(path, encoding='utf-8') as f:
                if meaningful(f.read()) != meaningful(body):
                    problems.append(f'{document}: the block of {name[5:]} is not that file')
        elif name not in claimed:
            problems.append(f'{document}: the block {name} belongs to no scenario')
    for name in claimed:
        if name not in blocks:
            problems.append(f'no documentation block is marked {name}')
    with open(os.path.join(REPO, '.ci', 'run'), encoding='utf-8') as f:
        ci = f.read()
    ci_commands = set(commands(ci))
    ci_packages = set(apt_packages(ci))
    for name, script in CI_BLOCKS.items():
        if name not in blocks:
            continue
        with open(os.path.join(REPO, script), encoding='utf-8') as f:
            script_text = f.read()
        for line in commands(blocks[name][1]):
            if line.startswith('apt-get '):
                continue
            if script == '.ci/run' and line not in ci_commands:
                problems.append(f'{blocks[name][0]}: `{line}` ({name}) is not what .ci/run runs')
            if script != '.ci/run' and line not in script_text:
                problems.append(f'{blocks[name][0]}: `{line}` ({name}) is not what {script} runs')
    for name, (document, body) in blocks.items():
        for package in apt_packages(body):
            if package not in ci_packages:
                problems.append(f'{document}: {name} installs {package}, which .ci/run does not')
    return problems


# --- running -------------------------------------------------------------------------

SHIMS = {
    # problemtools' verifyproblem: the problem directory, then its options.
    'verifyproblem': '#!/bin/sh\nexec "$JUDGES_DIR/problemtools-verify" "$@"\n',
    # BAPCtools' bt, in the problem's directory.
    'bt': '#!/bin/sh\nexec "$JUDGES_DIR/bapctools" "$PWD" "$@"\n',
    # An apt-get that only checks: every package named must be installed.
    'apt-get': r'''#!/bin/sh
[ "$1" = install ] || { echo "apt-get $1: only install is checked here" >&2; exit 2; }
shift
status=0
for package in "$@"; do
  case "$package" in -*) continue ;; esac
  if ! dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    echo "apt-get: $package is not installed" >&2
    status=1
  fi
done
exit $status
''',
    # cmsImportTask: the italy_yaml layout as CMS's loader reads it, and CMS's
    # checker step on every testcase with its own correct output.
    'cmsImportTask': r'''#!/bin/sh
set -eu
task=$1
n=$(sed -n 's/^n_input: *//p' "$task/task.yaml")
[ -n "$n" ] || { echo "cmsImportTask: no n_input in $task/task.yaml" >&2; exit 1; }
[ -x "$task/check/checker" ] || { echo "cmsImportTask: no check/checker" >&2; exit 1; }
[ -f "$task/statement/statement.pdf" ] || { echo "cmsImportTask: no statement" >&2; exit 1; }
i=0
while [ "$i" -lt "$n" ]; do
  out=$("$JUDGES_DIR/cms-trusted" "$task/check/checker" "$task/input/input$i.txt" \
    "$task/output/output$i.txt" "$task/output/output$i.txt")
  echo "$out" | grep -q "^CMS: outcome 1.0, message 'Output is correct'$" ||
    { echo "cmsImportTask: testcase $i: $out" >&2; exit 1; }
  i=$((i + 1))
done
echo "cmsImportTask: $n testcases, each judged correct with its own output"
''',
}


class Run:
    """One scenario's clone, environment and log."""

    def __init__(self, name, scratch):
        self.name = name
        self.root = os.path.join(scratch, name)
        self.clone = os.path.join(self.root, 'src', 'polygon-checker')
        self.log = []
        self.failures = []
        bin_dir = os.path.join(self.root, 'bin')
        os.makedirs(bin_dir)
        for tool, text in SHIMS.items():
            path = os.path.join(bin_dir, tool)
            with open(path, 'w') as f:
                f.write(text)
            os.chmod(path, 0o755)
        home = os.path.join(self.root, 'home')
        os.makedirs(home)
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ['PATH'], HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, '.config'), JUDGES_DIR=JUDGES)
        self.env.pop('SOURCE_DATE_EPOCH', None)
        subprocess.run(['bash', os.path.join(REPO, 'tests', 'clean_clone.sh'), self.clone],
                       check=True)

    def check(self, condition, what):
        if not condition:
            self.failures.append(what)
        return condition

    def block(self, blocks, name, status=0, env=None):
        document, body = blocks[name]
        result = subprocess.run(['bash', '-e', '-o', 'pipefail', '-c', body], cwd=self.clone,
                                env=env or self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, errors='replace', timeout=1800)
        self.log.append(f'--- {name} ({document}), exit {result.returncode}\n'
                        f'{result.stdout}{result.stderr}')
        self.check(result.returncode == status,
                   f'{name} ({document}) exits {result.returncode}, not {status}:\n'
                   f'{result.stdout[-3000:]}{result.stderr[-3000:]}')
        return result

    def path(self, *parts):
        return os.path.join(self.clone, *parts)


def scenario_readme(run, blocks):
    release = run.block(blocks, 'readme-release')
    run.check(release.stdout.endswith('2\nOK\n'), f'README: the checker prints {release.stdout[-40:]!r}')
    judge = run.block(blocks, 'readme-judge', status=7)
    run.check(judge.stdout == '2\n2 of 2 solutions\n' and judge.stderr == 'points 2\n',
              f'README: the judge block prints {judge.stdout!r} and {judge.stderr!r}')
    files = run.block(blocks, 'test-files')
    run.check(files.stdout == '2\n35\n2838\n', f'test files: polygon-classes prints {files.stdout!r}')


def scenario_testlib(run, blocks):
    result = run.block(blocks, 'testlib', status=7)
    run.check(result.stderr.endswith('points 2\n') and result.stdout.endswith('\n2 of 2 solutions\n'),
              f'testlib: the checker says {result.stdout[-200:]!r} {result.stderr[-200:]!r}')


def scenario_ejudge(run, blocks):
    result = run.block(blocks, 'ejudge')
    run.check(result.stderr.endswith('ok 2 of 2 solutions\n'),
              f'ejudge: the checker says {result.stderr[-200:]!r}')
    # And ejudge's wrong answer, on the same check.
    data = run.path('examples', 'problems', 'shared', 'data')
    with open(os.path.join(run.root, 'crossing.txt'), 'w') as f:
        f.write('1\n1 4 2 5 2 6\n')
    wrong = subprocess.run([run.path('build', 'release', 'single-file', 'check'),
                            os.path.join(data, '4.in'),
                            os.path.join(run.root, 'crossing.txt'), os.path.join(data, '4.ans')],
                           capture_output=True, text=True)
    run.check(wrong.returncode == 5, f'ejudge: a wrong answer exits {wrong.returncode}, not 5')


def scenario_dmoj(run, blocks):
    import yaml
    run.block(blocks, 'dmoj')
    problem = run.path('packages', 'dmoj', 'triangulation')
    with open(os.path.join(problem, 'init.yml')) as f:
        init = yaml.safe_load(f)
    args = init['checker']['args']
    # DMOJ's CPP20 executor compiles the file named in `files:`.
    binary = os.path.join(run.root, 'dmoj-checker')
    built = subprocess.run(['g++', '-std=c++20', '-O2', '-o', binary,
                            os.path.join(problem, args['files'])], capture_output=True, text=True)
    if not run.check(built.returncode == 0, f'DMOJ: {args["files"]} does not compile: {built.stderr}'):
        return
    for case in init['test_cases']:
        answer = os.path.join(problem, case['out'])
        out = subprocess.run([os.path.join(JUDGES, 'dmoj-testlib'), binary,
                              os.path.join(problem, case['in']), answer, answer,
                              str(case['points'])], capture_output=True, text=True).stdout
        points = float(case['points'])
        run.check(f'DMOJ: passed, points {points} of {points}' in out or
                  f'DMOJ: passed, points {points:g} of {points:g}' in out,
                  f'DMOJ: the best answer of {case["in"]}: {out}')


def scenario_kattis(run, blocks):
    run.block(blocks, 'kattis')
    verified = run.block(blocks, 'problemtools')
    run.check(verified.stdout.count('tested: 0 errors') == 3,
              f'problemtools: {verified.stdout.count("tested: 0 errors")} of 3 packages without errors')
    run.block(blocks, 'domjudge')
    archive = run.path('packages', 'triangulation.zip')
    if run.check(os.path.isfile(archive), 'DOMjudge: no packages/triangulation.zip'):
        # What DOMjudge imports: the legacy package unpacked, checked as Kattis
        # checks it.
        unpacked = os.path.join(run.root, 'domjudge', 'triangulation')
        os.makedirs(unpacked)
        subprocess.run(['unzip', '-q', archive, '-d', unpacked], check=True)
        run.check(os.access(os.path.join(unpacked, 'output_validators', 'triangulation',
                                         'polygon-judge-kattis'), os.X_OK),
                  'DOMjudge: the .zip lacks the validator program')
        checked = subprocess.run([os.path.join(JUDGES, 'problemtools-verify'), unpacked, '-p',
                                  'config', 'data', 'validators', 'submissions'], env=run.env,
                                 capture_output=True, text=True)
        run.check(checked.returncode == 0 and 'tested: 0 errors' in checked.stdout,
                  f'DOMjudge: the unpacked .zip: {checked.stdout[-2000:]}')
    bt = run.block(blocks, 'bapctools')
    said = re.sub(r'\x1b\[[0-9;]*m', '', bt.stdout + bt.stderr)
    for submission, verdict in (('accepted/full', 'AC'), ('wrong_answer/half', 'WA'),
                                ('wrong_answer/crossing', 'WA')):
        run.check(re.search(submission + r'\.cpp:\s+' + verdict + r'\b', said) is not None,
                  f'BAPCtools: no {verdict} for {submission}.cpp: {said[-2000:]}')


def scenario_cms(run, blocks):
    run.block(blocks, 'cms')
    data = run.path('examples', 'problems', 'shared', 'data')
    out = subprocess.run([os.path.join(JUDGES, 'cms-trusted'), run.path('managers', 'checker'),
                          os.path.join(data, '7.in'), os.path.join(data, '7.ans'),
                          os.path.join(data, '7.ans')], capture_output=True, text=True).stdout
    run.check("CMS: outcome 1.0, message 'Output is correct'" in out, f'CMS: checker on 7: {out}')
    run.block(blocks, 'cms-example')


def scenario_packages_without_web(run, blocks):
    # A PATH without Emscripten: every command of this machine's PATH but em*.
    farm = os.path.join(run.root, 'no-emscripten')
    os.makedirs(farm)
    for directory in run.env['PATH'].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            target = os.path.join(farm, name)
            if name.startswith('em') or os.path.lexists(target):
                continue
            os.symlink(os.path.join(directory, name), target)
    env = dict(run.env, PATH=farm)
    run.block(blocks, 'packages-without-web', env=env)
    made = sorted(name for name in os.listdir(run.path('build', 'package'))
                  if name.endswith(('.deb', '.tar.gz', '.zip')))
    version = re.search(r'project\(polygon_checker VERSION ([0-9.]+)',
                        open(os.path.join(REPO, 'CMakeLists.txt')).read()).group(1)
    expected = sorted([f'polygon-checker_{version}_amd64.deb', f'polygon-checker-{version}-Linux.tar.gz',
                       f'polygon-checker-{version}-win64.zip'])
    run.check(made == expected, f'without Emscripten: {made}, not {expected}')


RUNNERS = {
    'readme': scenario_readme,
    'testlib': scenario_testlib,
    'ejudge': scenario_ejudge,
    'dmoj': scenario_dmoj,
    'kattis': scenario_kattis,
    'cms': scenario_cms,
    'packages-without-web': scenario_packages_without_web,
}


def run_scenario(name, blocks, scratch):
    run = Run(name, scratch)
    try:
        RUNNERS[name](run, blocks)
    except Exception as e:  # a scenario that breaks is a failure, with its reason
        run.failures.append(f'{type(e).__name__}: {e}')
    return run


def main(argv):
    check_only = '--check' in argv
    names = [a for a in argv if a != '--check']
    unknown = [n for n in names if n not in SCENARIOS]
    if unknown:
        print(f'usage: doc_blocks.py [--check] [SCENARIO...]; no scenario {unknown} '
              f'(there are {", ".join(SCENARIOS)})', file=sys.stderr)
        return 2
    blocks = marked_blocks()
    problems = check_statically(blocks)
    for problem in problems:
        print(f'FAIL {problem}', file=sys.stderr)
    print(f'doc_blocks: {len(blocks)} marked blocks, {len(problems)} problems')
    if check_only:
        return 1 if problems else 0

    names = names or list(SCENARIOS)
    have_judges = os.path.isfile(os.path.join(JUDGES, 'problemtools-verify'))
    skipped = [n for n in names if n in NEEDS_JUDGES and not have_judges]
    if skipped:
        print(f'doc_blocks: the judges\' code is not at {JUDGES} (set JUDGES_DIR): '
              f'{"failed" if IN_CI else "skipped"}: {", ".join(skipped)}')
        if IN_CI:
            problems.append('the judges\' code is missing')
        names = [n for n in names if n not in skipped]
    failed = len(problems)
    with tempfile.TemporaryDirectory(prefix='doc-blocks-') as scratch:
        # Two at a time: each build runs four jobs.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            futures = {pool.submit(run_scenario, n, blocks, scratch): n for n in names}
            for future in concurrent.futures.as_completed(futures):
                run = future.result()
                if run.failures:
                    failed += len(run.failures)
                    print(f'== {run.name}: FAILED', flush=True)
                    for failure in run.failures:
                        print(f'  FAIL {failure}', flush=True)
                    print('\n'.join(run.log)[-6000:], flush=True)
                else:
                    print(f'== {run.name}: every block as written did what the documentation says',
                          flush=True)
    print(f'doc_blocks: {len(names)} scenarios, {failed} failures')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
