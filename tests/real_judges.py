#!/usr/bin/env python3
"""The judges' own code on the example problem packages and the judge programs.

usage: tests/real_judges.py BUILD_DIR

BUILD_DIR holds the built polygon-judge-* programs, polygon-classes and
single-file/polygon-judge-testlib*.cpp. The judges' code is the bundle in
$JUDGES_DIR (by default ../shared/judges beside the repository): problemtools'
verifyproblem, BAPCtools' bt, DMOJ's bridged testlib checker code and CMS's
checker step. Without the bundle the run is skipped, except under CI (CI set),
where that is a failure.

What it checks, each against a table of expected verdicts and scores:
- the shared test data: each .ans is the file `polygon-classes N` writes;
- problemtools on the legacy (scoring, pass-fail) and 2023-07 (scoring)
  packages: every submission's verdict and score, 0 errors and no warnings
  but the tool's own about the 2023-07 draft, and an output past the output
  limit judged OLE;
- BAPCtools on the 2025-09 pass-fail package: `bt run` verdicts, `bt validate`
  with no error;
- DMOJ's bridged testlib code with the single-file checker compiled as DMOJ's
  CPP20 executor compiles it, per init.yml, in both modes: points, feedback,
  no internal error;
- CMS's checker step with polygon-judge-cms and -pass-fail: outcome and text
  per testcase, the task's Sum score;
- the single file cross-compiled for Windows (as Codeforces and Polygon run
  checkers) by mingw-w64's g++ with POSIX and with win32 threads, under Wine,
  when they and Wine are there (required under CI): the same exit status and
  messages as on Linux.
Scratch files go to a temporary directory; nothing is written to the tree.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import yaml

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
EXAMPLES = os.path.join(REPO, 'examples', 'problems')
SHARED = os.path.join(EXAMPLES, 'shared')
IN_CI = bool(os.environ.get('CI'))

# The tests: n and its best count; the sample is n = 4.
BEST = {4: 2, 7: 6, 10: 35, 12: 115}
SECRET = (7, 10, 12)
HALF = {n: max(best // 2, 1) for n, best in BEST.items()}

SUBMISSIONS = ('full', 'half', 'zero', 'crossing', 'equivalent', 'empty', 'junk', 'oversized')
REASONS = {
    'crossing': 'In solution 1 diagonals 1 and 2 are crossing',
    'equivalent': 'Solutions 1 and 2 are equivalent',
    'empty': 'The output does not start with the number of solutions',
    'junk': 'The output does not start with the number of solutions',
}

failures = []
figures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f'  FAIL {what}', flush=True)
    return condition


def run(args, cwd=None, timeout=600, env=None):
    return subprocess.run(args, cwd=cwd, timeout=timeout, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors='replace')


def solutions(submission, n):
    """S for a submission's output on test n, or None when it fails a check."""
    if submission in ('full', 'oversized'):
        return BEST[n]
    if submission == 'half':
        return HALF[n]
    if submission == 'zero':
        return 0
    return None


def check_shared_data(bin_dir, work):
    print('== the shared test data', flush=True)
    for n in BEST:
        made = os.path.join(work, f'{n}.ans')
        out = run([os.path.join(bin_dir, 'polygon-classes'), str(n), made])
        check(out.stdout.strip() == str(BEST[n]), f'polygon-classes {n} prints {BEST[n]}')
        with open(made, 'rb') as a, open(os.path.join(SHARED, 'data', f'{n}.ans'), 'rb') as b:
            check(a.read() == b.read(), f'shared/data/{n}.ans is what polygon-classes {n} writes')


def submission_outputs(work):
    """Compiles the submissions and runs each on every test's input."""
    outputs = {}
    for name in SUBMISSIONS:
        binary = os.path.join(work, 'sub', name)
        os.makedirs(os.path.dirname(binary), exist_ok=True)
        built = run(['g++', '-O2', '-std=gnu++17', '-o', binary,
                     os.path.join(SHARED, 'submissions', name + '.cpp')])
        check(built.returncode == 0, f'compiling submission {name}: {built.stdout}')
        for n in BEST:
            path = os.path.join(work, 'out', name, f'{n}.out')
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(os.path.join(SHARED, 'data', f'{n}.in'), 'rb') as stdin, open(path, 'wb') as out:
                subprocess.run([binary], stdin=stdin, stdout=out, timeout=60, check=True)
            outputs[name, n] = path
    return outputs


# --- problemtools ----------------------------------------------------------------

SUBMISSION_LINE = re.compile(
    r'^\s*(?:ERROR )?(AC|PAC|WA|RTE|TLE) submission (\S+) \(C\+\+\) (OK: |got )(\w+)(?: \((\d+)\))?')
TESTED_LINE = re.compile(r'tested: (\d+) errors?, (\d+) warnings?')


def problemtools(judges, packages, env):
    print('== problemtools verifyproblem', flush=True)
    scoring_total = {name: sum(solutions(name, n) or 0 for n in SECRET) for name in SUBMISSIONS}
    cases = {
        'kattis-legacy-scoring': (True, []),
        'kattis-legacy-pass-fail': (False, []),
        'kattis-2023-07-scoring': (True, [
            'Support for version 2023-07-draft is very incomplete',
            'Directory submissions/partially_accepted is not part of format version 2023-07-draft',
        ]),
    }
    for package, (scoring, known_warnings) in cases.items():
        directory = os.path.join(packages, package, 'triangulation')
        result = run([os.path.join(judges, 'problemtools-verify'), directory,
                      '-p', 'config', 'data', 'validators', 'graders', 'submissions'], env=env)
        log = result.stdout
        tested = TESTED_LINE.search(log)
        errors, warnings = (int(tested.group(1)), int(tested.group(2))) if tested else (-1, -1)
        warning_lines = [line for line in log.splitlines() if line.startswith('WARNING')]
        unexpected = [line for line in warning_lines if not any(k in line for k in known_warnings)]
        check(errors == 0, f'{package}: verifyproblem reports {errors} errors\n{log}')
        check(not unexpected and warnings == len(known_warnings),
              f'{package}: unexpected warnings {unexpected}')
        seen = {}
        for line in log.splitlines():
            match = SUBMISSION_LINE.match(line)
            if match:
                seen[match.group(2)] = (match.group(1), match.group(3).strip(), match.group(4),
                                        match.group(5))
        for name in SUBMISSIONS:
            if name == 'oversized':
                continue
            s = scoring_total[name]
            passes = solutions(name, 4) is not None
            if scoring and name == 'full':
                expected = ('AC', 'OK:', 'AC', str(s))
            elif scoring and passes:
                expected = ('PAC', 'OK:', 'AC', str(s))
            elif not scoring and name == 'full':
                expected = ('AC', 'OK:', 'AC', None)
            else:
                expected = ('WA', 'OK:', 'WA', None)
            got = seen.get(name + '.cpp')
            check(got == expected, f'{package}: {name}.cpp got {got}, expected {expected}')
            figures.append(f'problemtools {package:26} {name:10} '
                           f'{got[2] if got else "-"}{" (" + got[3] + ")" if got and got[3] else ""}')
        print(f'  {package}: {errors} errors, {warnings} warnings', flush=True)

    # An output past the output limit, which the checker itself would accept:
    # the judge's own limit rejects it before the validator runs.
    for package in ('kattis-legacy-scoring', 'kattis-legacy-pass-fail'):
        probe = os.path.join(packages, 'probe-' + package, 'triangulation')
        shutil.copytree(os.path.join(packages, package, 'triangulation'), probe)
        shutil.rmtree(os.path.join(probe, 'submissions'))
        os.makedirs(os.path.join(probe, 'submissions', 'accepted'))
        os.makedirs(os.path.join(probe, 'submissions', 'run_time_error'))
        shutil.copy(os.path.join(SHARED, 'submissions', 'full.cpp'),
                    os.path.join(probe, 'submissions', 'accepted'))
        shutil.copy(os.path.join(SHARED, 'submissions', 'oversized.cpp'),
                    os.path.join(probe, 'submissions', 'run_time_error'))
        log = run([os.path.join(judges, 'problemtools-verify'), probe, '-p', 'submissions'],
                  env=env).stdout
        got = [m.group(4) for m in map(SUBMISSION_LINE.match, log.splitlines())
               if m and m.group(2) == 'oversized.cpp']
        check(got == ['OLE'], f'{package}: oversized.cpp got {got}, expected OLE\n{log}')
        figures.append(f'problemtools {package:26} {"oversized":10} {got[0] if got else "-"}')


# --- BAPCtools -----------------------------------------------------------------------

BT_RUN_LINE = re.compile(r'^(\w+)/(\w+)\.cpp:\s+(AC|WA|TLE|RTE)\b')
# The bundle has no PyPy, which BAPCtools looks for at start; nothing here is in Python.
BT_ENVIRONMENT_WARNING = 'Did not find required language python3'


def strip_colours(text):
    return re.sub(r'\x1b\[[0-9;]*[A-Za-z]', '', text)


def bapctools(judges, packages, env):
    print('== BAPCtools bt', flush=True)
    directory = os.path.join(packages, 'bapctools-pass-fail', 'triangulation')
    log = strip_colours(run([os.path.join(judges, 'bapctools'), directory, 'run', '--no-bar'],
                            env=env).stdout)
    seen = {}
    for line in log.splitlines():
        match = BT_RUN_LINE.match(line)
        if match:
            seen[match.group(2)] = match.group(3)
    for name in SUBMISSIONS:
        if name == 'oversized':
            continue
        expected = 'AC' if name == 'full' else 'WA'
        check(seen.get(name) == expected, f'bt run: {name}.cpp got {seen.get(name)}, expected {expected}')
        figures.append(f'BAPCtools    {"bapctools-pass-fail":26} {name:10} {seen.get(name, "-")}')
    noise = [line for line in log.splitlines()
             if line.strip() and not BT_RUN_LINE.match(line) and BT_ENVIRONMENT_WARNING not in line
             and not line.startswith(('PROBLEM ', 'Run: using timelimit'))]
    check(not noise, f'bt run printed more than verdicts: {noise}')
    # Every validation bt has, but the generated invalid outputs: those append
    # tokens after the last solution, which the checker never reads.
    log = strip_colours(run([os.path.join(judges, 'bapctools'), directory, 'validate', '--no-bar',
                             '--invalid', '--generic', 'invalid_input', 'invalid_answer',
                             'valid_output', '--input', '--answer', '--overrides',
                             '--valid-output'], env=env).stdout)
    bad = [line for line in log.splitlines()
           if re.search(r'crash|fail|rror|not properly|warn', line, re.I)
           and BT_ENVIRONMENT_WARNING not in line]
    check(not bad, f'bt validate reports {bad}\n{log}')
    for part in ('Input validation: Done', 'Answer validation: Done'):
        check(part in log, f'bt validate: no "{part}"\n{log}')
    figures.append(f'BAPCtools    {"bapctools-pass-fail":26} bt validate: {len(bad)} problems')


# --- DMOJ -------------------------------------------------------------------------------

DMOJ_LINE = re.compile(r"^DMOJ: (passed|failed), points ([0-9.]+) of ([0-9.]+), feedback '(.*)'$")


def dmoj(judges, packages, work, outputs):
    print('== DMOJ bridged checker, type testlib', flush=True)
    problem = os.path.join(packages, 'dmoj', 'triangulation')
    with open(os.path.join(problem, 'init.yml')) as f:
        init = yaml.safe_load(f)
    args = init['checker']['args']
    check(init['checker']['name'] == 'bridged' and args['type'] == 'testlib' and
          args['lang'] == 'CPP20', f'init.yml checker {init["checker"]}')
    # DMOJ's CPP20 executor: g++ -std=c++20, then GCCExecutor's own flags.
    variants = {
        'scoring': os.path.join(problem, args['files']),
        'pass-fail': os.path.join(work, 'polygon-judge-testlib-pass-fail.cpp'),
    }
    for mode, source in variants.items():
        binary = os.path.join(work, 'dmoj-checker-' + mode)
        built = run(['g++', '-std=c++20', '-Wall', source, '-DONLINE_JUDGE', '-O2', '-lm',
                     '-march=native', '-s', '-o', binary])
        check(built.returncode == 0 and 'warning' not in built.stdout,
              f'DMOJ compile of {os.path.basename(source)}: {built.stdout}')
        for name in SUBMISSIONS:
            total = 0.0
            for case in init['test_cases']:
                n = int(case['in'].split('.')[0])
                points = case['points']
                check(points == BEST[n], f'init.yml: {case} is worth its best count {BEST[n]}')
                log = run([os.path.join(judges, 'dmoj-testlib'), binary, os.path.join(problem, case['in']),
                           outputs[name, n], os.path.join(problem, case['out']), str(points)]).stdout
                match = None
                for line in log.splitlines():
                    match = DMOJ_LINE.match(line) or match
                s = solutions(name, n)
                if s is None:
                    expected = ('failed', 0.0, REASONS[name])
                elif mode == 'scoring':
                    expected = ('passed', float(s), f'{s} of {BEST[n]} solutions')
                elif s >= BEST[n]:
                    expected = ('passed', float(points), f'{s} of {BEST[n]} solutions')
                else:
                    expected = ('failed', 0.0, f'{s} of {BEST[n]} solutions')
                # The feedback is the checker's standard output, one line.
                got = (match.group(1), float(match.group(2)), match.group(4).replace('\\n', '\n').strip()) if match else log
                check(got == expected, f'DMOJ {mode} {name} n={n}: {got}, expected {expected}')
                if match:
                    total += float(match.group(2))
            figures.append(f'DMOJ         {mode:26} {name:10} {total:g} of '
                           f'{sum(c["points"] for c in init["test_cases"])} points')


# --- CMS ---------------------------------------------------------------------------------

CMS_LINE = re.compile(r"^CMS: outcome ([0-9.]+), message '(.*)'$")


def cms(judges, packages, bin_dir, outputs):
    print('== CMS checker step', flush=True)
    task = os.path.join(packages, 'cms', 'triangulation')
    with open(os.path.join(task, 'task.yaml')) as f:
        conf = yaml.safe_load(f)
    per_testcase = float(conf['total_value']) / int(conf['n_input'])
    tests = sorted(BEST)
    for mode, checker in (('scoring', os.path.join(task, 'check', 'checker')),
                          ('pass-fail', os.path.join(bin_dir, 'polygon-judge-cms-pass-fail'))):
        for name in SUBMISSIONS:
            score = 0.0
            for i in range(int(conf['n_input'])):
                n = tests[i]
                log = run([os.path.join(judges, 'cms-trusted'), checker,
                           os.path.join(task, 'input', f'input{i}.txt'),
                           os.path.join(task, 'output', f'output{i}.txt'), outputs[name, n]]).stdout
                match = None
                for line in log.splitlines():
                    match = CMS_LINE.match(line) or match
                s = solutions(name, n)
                if s is None:
                    expected = (0.0, REASONS[name])
                elif s >= BEST[n]:
                    expected = (1.0, 'Output is correct')  # CMS's text for translate:success
                elif mode == 'scoring':
                    expected = (s / BEST[n], f'{s} of {BEST[n]} solutions')
                else:
                    expected = (0.0, f'{s} of {BEST[n]} solutions')
                got = (float(match.group(1)), match.group(2)) if match else log
                check(got == expected, f'CMS {mode} {name} n={n}: {got}, expected {expected}')
                if match:
                    score += float(match.group(1)) * per_testcase
            figures.append(f'CMS          {mode:26} {name:10} {score:.2f} of {conf["total_value"]}')


# --- the single file on Windows ---------------------------------------------------------------


def windows(bin_dir, work, outputs):
    # mingw-w64's g++ in both its thread models: with POSIX threads (what
    # Codeforces' and Polygon's GNU G++ compilers are) and with win32 threads,
    # whose standard library has no thread, mutex or condition variable.
    compilers = {model: shutil.which(f'x86_64-w64-mingw32-g++-{model}') for model in ('posix', 'win32')}
    wine = shutil.which('wine')
    if not all(compilers.values()) or not wine:
        print('== the single file on Windows: skipped (no mingw-w64 g++, posix and win32, or Wine)',
              flush=True)
        check(not IN_CI, 'the single file on Windows needs mingw-w64 (posix and win32) and Wine under CI')
        return
    print('== the single file for Windows, under Wine', flush=True)
    env = dict(os.environ, WINEDEBUG='-all')
    for model, compiler in compilers.items():
        for variant in ('polygon-judge-testlib', 'polygon-judge-testlib-pass-fail'):
            source = os.path.join(bin_dir, 'single-file', variant + '.cpp')
            exe = os.path.join(work, f'{variant}-{model}.exe')
            built = run([compiler, '-std=c++20', '-O2', '-static', '-o', exe, source])
            check(built.returncode == 0, f'mingw-w64 ({model}) compile of {variant}.cpp: {built.stdout}')
            linux = os.path.join(bin_dir, 'single-file', variant)
            # The first run sets Wine's prefix up, and says so.
            subprocess.run([wine, exe, '--version'], capture_output=True, env=env, timeout=300)
            for name in ('full', 'half', 'crossing', 'empty'):
                n = 7
                args = [os.path.join(SHARED, 'data', f'{n}.in'), outputs[name, n],
                        os.path.join(SHARED, 'data', f'{n}.ans')]
                native = subprocess.run([linux] + args, capture_output=True)
                emulated = subprocess.run([wine, exe] + args, capture_output=True, env=env, timeout=120)
                same = (native.returncode == emulated.returncode and
                        native.stdout == emulated.stdout.replace(b'\r\n', b'\n') and
                        native.stderr == emulated.stderr.replace(b'\r\n', b'\n'))
                check(same, f'{variant}.exe ({model}) under Wine on {name}: exit {emulated.returncode}, '
                            f'{emulated.stdout!r} {emulated.stderr!r}; Linux: exit {native.returncode}, '
                            f'{native.stdout!r} {native.stderr!r}')
                figures.append(f'Windows      {variant + " " + model:26} {name:10} exit {emulated.returncode}, '
                               f'{emulated.stderr.decode(errors="replace").strip()}')


def main(argv):
    if len(argv) != 1:
        print('usage: real_judges.py BUILD_DIR', file=sys.stderr)
        return 2
    bin_dir = os.path.abspath(argv[0])
    judges = os.path.abspath(os.environ.get('JUDGES_DIR') or os.path.join(REPO, os.pardir, 'shared', 'judges'))
    if not os.path.isfile(os.path.join(judges, 'problemtools-verify')):
        if IN_CI:
            print(f'real_judges: the judges\' code is not at {judges} (set JUDGES_DIR)', file=sys.stderr)
            return 1
        print(f'real_judges: skipped: the judges\' code is not at {judges} (set JUDGES_DIR)')
        return 0
    with tempfile.TemporaryDirectory(prefix='real-judges-') as work:
        # The tools read per-user settings; none of this machine's apply.
        home = os.path.join(work, 'home')
        os.makedirs(home)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'))
        os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'))
        packages = os.path.join(work, 'packages')
        made = run([os.path.join(EXAMPLES, 'make-packages.sh'), bin_dir, packages])
        if not check(made.returncode == 0, f'make-packages.sh: {made.stdout}'):
            return 1
        shutil.copy(os.path.join(bin_dir, 'single-file', 'polygon-judge-testlib-pass-fail.cpp'), work)
        check_shared_data(bin_dir, work)
        outputs = submission_outputs(work)
        problemtools(judges, packages, env)
        bapctools(judges, packages, env)
        dmoj(judges, packages, work, outputs)
        cms(judges, packages, bin_dir, outputs)
        windows(bin_dir, work, outputs)
    print('== what the judges said')
    for line in figures:
        print('  ' + line)
    if failures:
        print(f'real_judges: {len(failures)} checks failed', file=sys.stderr)
        return 1
    print('real_judges: every judge gave the expected verdicts and scores')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
