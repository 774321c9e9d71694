// The page in a real browser, used as a contestant uses it: headless
// Chromium opens index.html from file:// (and once from a static server on
// 127.0.0.1), gets each answer file of the table (cases.mjs) through the
// file input, and the test reads the verdict from the page: byte for byte
// what the native polygon-checker prints, and the report the native
// polygon-explain --html writes. Also: the task-size field, a file changed
// after it was chosen, no old verdict once a new check starts, the verdict
// in a live region, the keys that open the file chooser, the contrast of
// the field's edge and the focus ring, pasted text, the report's links
// followed inside the page, the progress text of a large file, the report's
// download, the figure the page gives for the best counts, no report kept
// once the next one is shown, no request to any other site, and at a
// phone's and a laptop's size no element wider than the window, with
// screenshots of a report of each kind of problem (in WORK-DIR/screenshots,
// to look at).
//
//   node browser_test.mjs SITE-DIR NATIVE-DIR SOURCE-DIR WORK-DIR
//
// Chromium is the one named by the environment variable CHROMIUM, else
// chromium or chromium-browser on the PATH; puppeteer-core comes from
// web/node_modules (npm ci in web/). Without either the test exits 77
// (skipped), except under CI (CI set), where it fails.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {makeCases, nativeOutputs, taskName} from './cases.mjs';
import {findChromium, launch} from './chromium.mjs';

const [siteDir, nativeDir, sourceDir, workDir] = process.argv.slice(2).map((p) => path.resolve(p));
const native = (program) => path.join(nativeDir, program);
const kSkipped = 77;

function skip(why) {
  if (process.env.CI) {
    console.error('browser test: ' + why + ' (required under CI)');
    process.exit(1);
  }
  console.log('browser test skipped: ' + why);
  process.exit(kSkipped);
}

const chromium = findChromium();
if (!chromium) skip('no Chromium found');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('puppeteer-core is not installed (npm ci in web/)');
}

fs.rmSync(workDir, {recursive: true, force: true});
const cases = makeCases(path.join(workDir, 'cases'), native('polygon-classes'), sourceDir);
const screenshots = path.join(workDir, 'screenshots');
const downloads = path.join(workDir, 'downloads');
fs.mkdirSync(screenshots, {recursive: true});
fs.mkdirSync(downloads, {recursive: true});
const pageUrl = 'file://' + path.join(siteDir, 'index.html');

let browser;
let page;
let server;
let serverOrigin;
const problems = [];  // requests to other places, script errors, console errors

// A static server for the site, on the loopback address only.
function startServer() {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript'};
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(siteDir, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(siteDir + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      serverOrigin = 'http://127.0.0.1:' + server.address().port;
      resolve();
    });
  });
}

async function openPage(url) {
  page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const target = request.url();
    const allowed = target.startsWith('file:') || target.startsWith('blob:') ||
                    target.startsWith('data:') || (serverOrigin && target.startsWith(serverOrigin + '/'));
    if (!allowed) problems.push('request to ' + target);
    if (allowed) request.continue(); else request.abort();
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  await page.goto(url);
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
}

async function runs() {
  return Number(await page.$eval('body', (body) => body.dataset.runs));
}

async function waitForRuns(count) {
  await page.waitForFunction((n) => Number(document.body.dataset.runs) >= n, {timeout: 120000}, count);
}

// Types n into the task-size field ('' empties it) and presses Enter; waits
// for the run that this starts, if any.
async function typeN(value) {
  const before = await runs();
  await page.click('#n', {clickCount: 3});
  await page.keyboard.press('Backspace');
  if (value !== '') await page.type('#n', value);
  await page.keyboard.press('Enter');
  if (await page.$eval('body', (body) => body.dataset.state) === 'running') {
    await waitForRuns(before + 1);
    await waitForReport();
  }
}

// Waits until the report shown, if any, is loaded in its frame and the
// frame sized to it.
async function waitForReport() {
  await page.waitForFunction(() => {
    const frame = document.getElementById('report-frame');
    if (frame.hidden) return true;
    const doc = frame.contentDocument;
    return doc && doc.URL === 'about:srcdoc' && doc.readyState === 'complete' &&
           frame.style.height !== '';
  }, {timeout: 60000});
}

// Gives the page `file` through the file input and waits for its run and
// its report.
async function choose(file) {
  const before = await runs();
  const input = await page.$('#file');
  await input.uploadFile(file);
  await waitForRuns(before + 1);
  await waitForReport();
}

async function readPage() {
  return page.evaluate(() => ({
    verdict: document.getElementById('verdict').textContent,
    verdictShown: !document.getElementById('verdict-section').hidden,
    verdictBox: document.getElementById('verdict-box').className,
    empty: document.getElementById('verdict-empty').hidden ? '' :
        document.getElementById('verdict-empty').textContent,
    status: document.getElementById('status').textContent,
    // The texts of the live regions, which a screen reader reads out.
    live: [...document.querySelectorAll('[role="status"], [aria-live]')]
        .filter((e) => e.getAttribute('aria-live') !== 'off')
        .map((e) => e.textContent),
    note: document.getElementById('verdict-note').hidden ? '' :
        document.getElementById('verdict-note').textContent,
    hint: document.getElementById('n-hint').textContent,
    asks: document.getElementById('n-hint').classList.contains('ask'),
    report: document.getElementById('report-frame').hidden ? null :
        document.getElementById('report-frame').srcdoc,
    reportShown: !document.getElementById('report-section').hidden,
    messages: document.getElementById('messages').textContent,
  }));
}

// The checker's verdict with its count of 0 or less and OK: a file with no
// solutions.
function holdsNoSolutions(verdict) {
  const [count, line] = verdict.split('\n');
  return line === 'OK' && Number(count) <= 0;
}

// What the page says when the verdict is shown: the verdict box's class,
// and the sentence of the live region.
function expectedShown(verdict, name) {
  const [count, line] = verdict.split('\n');
  const empty = holdsNoSolutions(verdict);
  const note = empty ? 'The file holds no solutions' + (count === '0' ? '' : ' (it announces ' +
      count + ')') + ': the checker accepts it, but it scores nothing.' : '';
  return {
    box: empty ? 'empty' : line === 'OK' ? 'pass' : 'fail',
    empty: note,
    status: 'Verdict on ' + name + ': ' + count + ', ' + line + '.' + (empty ? ' ' + note : ''),
  };
}

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How the report in the frame (or the page itself) fits its window: its
// width, whether it scrolls sideways, and the elements past the window's
// edges, but for what an element clips or scrolls in its own box, which is
// measured by that box.
function measureWidths(where, on = page) {
  return on.evaluate((inFrame) => {
    const doc = inFrame ? document.getElementById('report-frame').contentDocument : document;
    const width = doc.documentElement.clientWidth;
    const view = doc.defaultView;
    const clips = (e) => view.getComputedStyle(e).overflowX !== 'visible';
    const wide = [];
    for (const e of doc.body.querySelectorAll('*')) {
      if (e.closest('svg') && e.localName !== 'svg') continue;
      let clipped = false;
      for (let up = e.parentElement; up && up !== doc.body; up = up.parentElement) {
        if (clips(up)) clipped = true;
      }
      const box = e.getBoundingClientRect();
      if (clipped || (box.width === 0 && box.height === 0)) continue;
      if (box.left < -0.5 || box.right > width + 0.5) {
        wide.push(e.localName + (e.id ? '#' + e.id : '') + ' ' + Math.round(box.left) + ' to ' +
                  Math.round(box.right));
      }
    }
    return {width, scroll: doc.documentElement.scrollWidth, wide: wide.slice(0, 5)};
  }, where === 'report');
}

// Where the element `id` of the report stands in the page's window, and
// whether the frame still shows the report.
function reportPlace(id) {
  return page.evaluate((target) => {
    const frame = document.getElementById('report-frame');
    let doc = null;
    try { doc = frame.contentDocument; } catch (e) { doc = null; }
    const element = doc && doc.getElementById(target);
    return {
      shown: !frame.hidden && !!doc && doc.URL === 'about:srcdoc' && !!doc.getElementById('verdict'),
      top: element ? frame.getBoundingClientRect().top + element.getBoundingClientRect().top : null,
      scrolled: window.scrollY,
      focused: doc && doc.activeElement ? doc.activeElement.id : '',
    };
  }, id);
}

before(async () => {
  await startServer();
  ({browser} = await launch(puppeteer, chromium, workDir));
  await openPage(pageUrl);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('every file of the table: the checker\'s verdict and explain\'s report, byte for byte', async () => {
  const statusSeen = [];
  await page.exposeFunction('recordStatus', (text) => statusSeen.push(text));
  await page.evaluate(() => {
    const progress = document.getElementById('progress-text');
    new MutationObserver(() => window.recordStatus(progress.textContent))
        .observe(progress, {childList: true, characterData: true, subtree: true});
  });
  for (const c of cases) {
    const label = c.label + ' (' + c.name + ')';
    const expected = nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
    await typeN(c.n >= 0 ? String(c.n) : '');
    await choose(c.path);
    const shown = await readPage();
    assert.equal(shown.verdict, expected.verdict.toString('utf8'), label + ': the verdict');
    const looks = expectedShown(shown.verdict, c.name);
    assert.equal(shown.verdictBox, looks.box, label);
    assert.equal(shown.empty, looks.empty, label + ': no solutions');
    // The verdict is read out, and stays.
    assert.equal(shown.status, looks.status, label + ': the status line');
    assert.ok(shown.live.includes(looks.status), label + ': ' + JSON.stringify(shown.live));
    assert.equal(shown.report, expected.html.toString('utf8'), label + ': the report');
    assert.equal(shown.messages, '', label);
    assert.ok(!shown.asks, label + ': the field asks for nothing');
  }
  // The large file's run says how far it has read.
  assert.ok(statusSeen.some((text) => /Q22\.txt: 10\.8 MB of 10\.8 MB read/.test(text)),
            'progress of Q22.txt: ' + JSON.stringify(statusSeen.slice(-5)));
});

test('a name with no task size: the checker\'s refusal, the field asks for n, then n typed', async () => {
  const c = cases.find((each) => each.name === 'answer 1.txt');
  const refusal = execFileSync(native('polygon-checker'), [c.name], {cwd: c.dir});
  await typeN('');
  await choose(c.path);
  let shown = await readPage();
  assert.equal(shown.verdict, '0\nCannot take the task size from the name answer 1.txt\n');
  assert.equal(shown.verdict, refusal.toString('utf8'));
  assert.ok(shown.asks, 'the field asks for n');
  assert.equal(shown.report, null, 'no report without n');
  assert.equal(shown.status,
               'Verdict on answer 1.txt: 0, Cannot take the task size from the name answer 1.txt.');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'n');

  const before = await runs();
  await page.type('#n', '4');
  await page.keyboard.press('Enter');
  await waitForRuns(before + 1);
  shown = await readPage();
  const expected = nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
  assert.equal(shown.verdict, expected.verdict.toString('utf8'));
  assert.equal(shown.verdict, '2\nOK\n');
  assert.equal(shown.report, expected.html.toString('utf8'));
  assert.ok(!shown.asks);
  // Enter again, and leaving the field, with the same n: no new run.
  await page.keyboard.press('Enter');
  await page.click('h1');
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await runs(), before + 1);
});

test('a file changed after it was chosen: the checker\'s read error, and a hint', async () => {
  const dir = path.join(workDir, 'changed');
  fs.mkdirSync(dir, {recursive: true});
  const file = path.join(dir, 'Q04.txt');
  fs.copyFileSync(path.join(sourceDir, 'examples', 'Q04.txt'), file);
  await typeN('');
  await choose(file);
  assert.equal((await readPage()).verdict, '2\nOK\n');
  // The browser holds the file as it was chosen; once it changes on disk,
  // reading it fails.
  fs.writeFileSync(file, '1\n1 3 1 4 1 5\n1 3 1 4 1 5\n');
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(file, later, later);
  const before = await runs();
  await typeN('4');
  await waitForRuns(before + 1);
  const shown = await readPage();
  assert.equal(shown.verdict, '0\nCannot read Q04.txt\n', shown.note);
  assert.match(shown.note, /changed or moved since you chose it/);
});

test('a file dropped on the page, or on the report, is checked', async () => {
  const drop = (target) => page.evaluate((where) => {
    const data = new DataTransfer();
    data.items.add(new File(['2\n1 3 1 4 1 5\n2 4 2 5 2 6\n'], 'Q04.txt'));
    const doc = where === 'report' ? document.getElementById('report-frame').contentDocument
                                   : document;
    doc.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
  }, target);
  for (const target of ['page', 'report']) {
    const before = await runs();
    await drop(target);
    await waitForRuns(before + 1);
    assert.equal((await readPage()).verdict, '0\nSolutions 1 and 2 are equivalent\n', target);
  }
});

test('the report saved from the page is explain\'s', async () => {
  const c = cases.find((each) => each.label.startsWith('many problems'));
  const expected = nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
  await typeN('');
  await choose(c.path);
  for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name));
  await page.click('#report-links a');
  const saved = path.join(downloads, 'Q07-report.html');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(fs.readFileSync(saved).equals(expected.html));
});

test('a new check clears the old verdict first; an n that is no number shows only its error', async () => {
  const passing = cases.find((each) => each.label === 'passes');
  const failing = cases.find((each) => each.label.startsWith('many problems'));
  await typeN('');
  await choose(passing.path);
  assert.equal((await readPage()).verdict, '2\nOK\n');
  const nothingShown = (shown, label) => {
    assert.ok(!shown.verdictShown && !shown.reportShown,
              label + ': ' + JSON.stringify({...shown, report: shown.report && '(a report)'}));
    assert.equal(shown.verdict, '', label);
    assert.equal(shown.report, null, label);
    assert.equal(shown.status, '', label);
    assert.ok(shown.asks, label);
    assert.equal(shown.hint, 'n is a whole number from 0 to 869.', label);
  };
  const before = await runs();
  await typeN('7a');
  nothingShown(await readPage(), 'n = 7a');
  // Another file with the field still wrong: no run, and nothing of the
  // first file's under the second one's name.
  await (await page.$('#file')).uploadFile(failing.path);
  await page.waitForFunction(() => document.getElementById('chosen').textContent === 'Q07.txt');
  await settle(300);
  nothingShown(await readPage(), 'a second file');
  assert.equal(await runs(), before);
  // The field emptied: the second file's verdict.
  await typeN('');
  const expected = nativeOutputs(failing, native('polygon-checker'), native('polygon-explain'));
  const shown = await readPage();
  assert.equal(shown.verdict, expected.verdict.toString('utf8'));
  assert.equal(shown.report, expected.html.toString('utf8'));
  // While a large file's run goes on, nothing of the last run shows.
  const large = cases.find((each) => each.name === 'Q22.txt' && each.label.startsWith('best'));
  const count = await runs();
  await (await page.$('#file')).uploadFile(large.path);
  const during = await readPage();
  assert.ok(!during.verdictShown && during.verdict === '' && during.report === null,
            JSON.stringify({...during, report: during.report && '(a report)'}));
  assert.match(during.status, /^Checking Q22\.txt/);
  await waitForRuns(count + 1);
  await waitForReport();
});

test('Enter, as Space, on "Choose an answer file" opens the chooser', async () => {
  const c = cases.find((each) => each.label === 'passes');
  // A small report first, in place of the large one of the test before.
  await choose(c.path);
  for (const key of ['Enter', 'Space']) {
    await page.focus('#file');
    const waiting = page.waitForFileChooser({timeout: 30000}).catch((e) => {
      throw new Error(key + ': ' + e.message);
    });
    // The chooser is intercepted once the browser has heard of the wait,
    // which the key press may overtake.
    await settle(300);
    await page.keyboard.press(key);
    const chooser = await waiting;
    const before = await runs();
    await chooser.accept([c.path]);
    await waitForRuns(before + 1);
    assert.equal((await readPage()).verdict, '2\nOK\n', key);
  }
});

test('the field\'s edge and the focus ring stand out 3:1 from what is round them', async () => {
  const ratios = await page.evaluate(() => {
    const channels = (css) => css.match(/[0-9.]+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    const luminance = (css) => {
      const [r, g, b] = channels(css);
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const ratio = (a, b) => {
      const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
      return (x + 0.05) / (y + 0.05);
    };
    const style = (id) => getComputedStyle(document.getElementById(id));
    const pageBackground = getComputedStyle(document.body).backgroundColor;
    document.getElementById('file').focus();
    const button = getComputedStyle(document.querySelector('#drop label.button'));
    const buttonRing = [button.outlineStyle, button.outlineColor];
    document.getElementById('n').focus();
    const fieldRing = [style('n').outlineStyle, style('n').outlineColor];
    document.activeElement.blur();
    return {
      field: ratio(style('n').borderTopColor, pageBackground),
      paste: ratio(style('paste').borderTopColor, pageBackground),
      buttonRing: buttonRing[0] === 'none' ? 0 : ratio(buttonRing[1], style('drop').backgroundColor),
      fieldRing: fieldRing[0] === 'none' ? 0 : ratio(fieldRing[1], pageBackground),
    };
  });
  for (const [what, value] of Object.entries(ratios)) {
    assert.ok(value >= 3, what + ': ' + value.toFixed(2) + ':1');
  }
});

test('pasted text with n typed: the verdict and report on a file whose name gives n', async () => {
  const text = '2\n1 3 1 4 1 5\n2 4 2 5 2 6\n';
  await typeN('');
  await page.click('#paste-box summary');
  await page.$eval('#paste', (area, value) => { area.value = value; }, text);
  const before = await runs();
  await page.click('#paste-check');
  await settle(200);
  let shown = await readPage();
  assert.ok(shown.asks && !shown.verdictShown, JSON.stringify(shown));
  assert.equal(shown.hint, 'Type the task size n of the pasted text (0 to 869).');
  assert.equal(await runs(), before);
  for (const n of [4, 7]) {
    await typeN(String(n));
    shown = await readPage();
    const dir = path.join(workDir, 'pasted', String(n));
    fs.mkdirSync(dir, {recursive: true});
    const name = taskName(n);
    fs.writeFileSync(path.join(dir, name), text);
    const expected = nativeOutputs({dir, name, n: -1, path: path.join(dir, name)},
                                   native('polygon-checker'), native('polygon-explain'));
    assert.equal(shown.verdict, expected.verdict.toString('utf8'), 'n = ' + n);
    assert.equal(shown.report, expected.html.toString('utf8'), 'n = ' + n);
    assert.match(shown.hint, new RegExp('checked as the file ' + name.replace('.', '\\.')));
    assert.equal(shown.status, 'Verdict on the pasted text: ' +
                 expected.verdict.toString('utf8').trim().replace('\n', ', ') + '.');
  }
  await page.click('#paste-box summary');
});

// Asserts that the report's element `id` stands at the top of the page's
// window, or in it when the page can scroll no further, with the report
// still in its frame and the element focused.
async function assertScrolledTo(id, label) {
  const at = await reportPlace(id);
  const bottom = await page.evaluate(
      () => window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1);
  const height = await page.evaluate(() => window.innerHeight);
  assert.ok(at.shown, label + ': the report is gone: ' + JSON.stringify(at));
  assert.ok(Math.abs(at.top) <= 2 || (bottom && at.top >= 0 && at.top < height),
            label + ': ' + JSON.stringify(at));
  assert.equal(at.focused, id, label);
}

test('the report\'s links scroll the page to their places, and the report stays', async () => {
  const c = cases.find((each) => each.label.startsWith('many problems'));
  await typeN('');
  await choose(c.path);
  const frame = await (await page.$('#report-frame')).contentFrame();
  await frame.click('nav.index li:nth-child(3) a');
  await assertScrolledTo('problem-3', 'an index entry');
  await frame.click('#problem-3 a.up');
  await assertScrolledTo('index', 'the "index" link');
  // Problem 3 is the equivalence of solutions 1 and 4: solution 1 is shown
  // among the accepted solutions.
  await frame.click('#problem-3 a[href="#solution-1"]');
  await assertScrolledTo('solution-1', 'the earlier solution');
  // By the keyboard: Enter on a link.
  await frame.focus('nav.index li:nth-child(2) a');
  await page.keyboard.press('Enter');
  await assertScrolledTo('problem-2', 'Enter on an index entry');
  await page.evaluate(() => window.scrollTo(0, 0));
});

test('the best counts\' limit the page gives is explain\'s', async () => {
  const limit = Number(await page.$eval('#best-limit', (e) => e.textContent));
  assert.ok(limit >= 21, String(limit));
  const dir = path.join(workDir, 'best-limit');
  fs.mkdirSync(dir, {recursive: true});
  const summary = (n) => {
    fs.writeFileSync(path.join(dir, taskName(n)), '0\n');
    return execFileSync(native('polygon-explain'), [taskName(n)], {cwd: dir}).toString('utf8');
  };
  assert.match(summary(limit), /best possible: [0-9]+ class/);
  assert.match(summary(limit + 1), new RegExp('best possible: not known above n = ' + limit + '\n'));
});

test('a report is let go once the next one is shown', async () => {
  // The documents and nodes alive after a garbage collection stay as they
  // were after the first report: the page keeps no old one.
  const c = cases.find((each) => each.label.startsWith('many problems'));
  const client = await page.createCDPSession();
  const alive = async () => {
    await client.send('HeapProfiler.collectGarbage');
    return client.send('Memory.getDOMCounters');
  };
  await typeN('');
  await choose(c.path);
  const first = await alive();
  for (let i = 0; i < 4; ++i) await choose(c.path);
  const later = await alive();
  assert.ok(later.documents <= first.documents, JSON.stringify({first, later}));
  assert.ok(later.nodes <= first.nodes + 50, JSON.stringify({first, later}));
  await client.detach();
});

test('phone and laptop sizes: nothing wider than the window; screenshots to look at', async () => {
  // A report of each kind of problem, in the page and saved, at 390 x 844
  // (as a phone: laid out at the device's width) and 1366 x 768.
  const kinds = [['incorrect-diagonal', 'incorrect diagonal'], ['crossing', 'crossing'],
                 ['short-crossing-278', 'short crossing, n = 278'],
                 ['triangle-count', 'triangle count'], ['equivalent-pair-22', 'equivalent pair, n = 22'],
                 ['cut-off', 'cut-off file'], ['nothing-to-judge', 'empty'],
                 ['many-problems', 'many problems (the example)']];
  const saved = await browser.newPage();
  for (const [label, width, height] of [['phone', 390, 844], ['laptop', 1366, 768]]) {
    const phone = width < 500;
    const viewport = {width, height, isMobile: phone, hasTouch: phone, deviceScaleFactor: 1};
    await page.setViewport(viewport);
    await saved.setViewport(viewport);
    for (const [kind, caseLabel] of kinds) {
      const c = cases.find((each) => each.label === caseLabel);
      assert.ok(c, caseLabel);
      // A tab in the background lays nothing out.
      await page.bringToFront();
      await typeN('');
      await choose(c.path);
      await settle(200);
      const where = kind + ' at ' + label + ' size';
      const onPage = await measureWidths('page');
      assert.ok(onPage.scroll <= onPage.width && onPage.wide.length === 0,
                where + ', the page: ' + JSON.stringify(onPage));
      const inFrame = await measureWidths('report');
      assert.ok(inFrame.scroll <= inFrame.width && inFrame.wide.length === 0,
                where + ', the report in the page: ' + JSON.stringify(inFrame));
      const sizes = await page.evaluate(() => {
        const frame = document.getElementById('report-frame');
        return {
          frame: frame.getBoundingClientRect().height,
          report: frame.contentDocument.documentElement.getBoundingClientRect().height,
        };
      });
      // The frame fits the report, which scrolls with the page.
      assert.ok(sizes.frame >= sizes.report && sizes.frame <= sizes.report + 10,
                where + ': the frame\'s height: ' + JSON.stringify(sizes));
      await page.screenshot({path: path.join(screenshots, 'page-' + kind + '-' + label + '.png'),
                             fullPage: true});
      // The report as saved, on its own.
      nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
      await saved.bringToFront();
      await saved.goto('file://' + path.join(c.dir, 'native-report.html'));
      const alone = await measureWidths('page', saved);
      assert.ok(alone.width === width && alone.scroll <= width && alone.wide.length === 0,
                where + ', the saved report: ' + JSON.stringify(alone));
      await saved.screenshot({path: path.join(screenshots, 'saved-' + kind + '-' + label + '.png'),
                              fullPage: true});
    }
  }
  await saved.close();
  await page.bringToFront();
  // The same report in a narrower, then a wider window: the frame follows.
  await page.setViewport({width: 1280, height: 900});
  for (const width of [390, 1366]) {
    await page.setViewport({width, height: 800});
    await settle(300);
    const heights = await page.evaluate(() => {
      const frame = document.getElementById('report-frame');
      return [frame.getBoundingClientRect().height,
              frame.contentDocument.documentElement.getBoundingClientRect().height];
    });
    assert.ok(heights[0] >= heights[1] && heights[0] <= heights[1] + 10,
              width + ': ' + JSON.stringify(heights));
  }
  await page.setViewport({width: 1280, height: 900});
});

test('from a static host: the same verdict, no request to any other site', async () => {
  await page.close();
  await openPage(serverOrigin + '/index.html');
  const c = cases.find((each) => each.label.startsWith('many problems'));
  await choose(c.path);
  const expected = nativeOutputs(c, native('polygon-checker'), native('polygon-explain'));
  const shown = await readPage();
  assert.equal(shown.verdict, expected.verdict.toString('utf8'));
  assert.equal(shown.report, expected.html.toString('utf8'));
  // The report's links resolve against the page's http: address as they
  // do against file:, and are followed in the page the same way.
  const frame = await (await page.$('#report-frame')).contentFrame();
  await frame.click('nav.index li:nth-child(4) a');
  await assertScrolledTo('problem-4', 'an index entry, from the static host');
});

test('no request left the page, no script error', () => {
  assert.deepEqual(problems, []);
});
