// The page's memory over many runs in one tab: a fresh headless Chromium
// opens SITE-DIR/index.html from file:// and is given FILE through the file
// input N times, one run after the other, as a contestant who checks the
// same file again and again. After each run (the report shown) it prints the
// resident memory of the page's renderer process, which holds the page, the
// report shown, its downloads and the worker of the run, as the run left it
// (and again after a garbage collection, with --collect), with the lowest and
// the highest seen during the run; and the module's heap after the check and
// after the report, as the page's worker reports them.
//
//   node web/bench/memory_bench.mjs [--runs N] [--pause S] [--collect] SITE-DIR FILE
//
// Ten runs by default, 1 s apart (--pause S: S seconds from one run's end
// to the next one's start; --collect: a garbage collection after each run,
// through the DevTools protocol, and the memory after it). The page's
// renderer is the process of this browser with --type=renderer that grew
// most with the first report. The sampling starts as the file is given, so
// a run's lowest is at most what the run before left.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {findChromium, launch} from '../tests/chromium.mjs';

const args = process.argv.slice(2);
let runs = 10;
let pause = 1;
let collect = false;
while (['--runs', '--pause', '--collect'].includes(args[0])) {
  if (args[0] === '--collect') {
    collect = true;
    args.shift();
    continue;
  }
  if (args[0] === '--runs') runs = Number(args[1]);
  if (args[0] === '--pause') pause = Number(args[1]);
  args.splice(0, 2);
}
const [siteDir, file] = args;
if (!siteDir || !file || !(runs >= 1)) {
  console.error('usage: node memory_bench.mjs [--runs N] [--pause S] [--collect] SITE-DIR FILE');
  process.exit(2);
}
const chromium = findChromium();
if (!chromium) {
  console.error('no Chromium found');
  process.exit(2);
}
const puppeteer = (await import('puppeteer-core')).default;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'memory-bench-'));

// The renderer processes of this browser: pid -> {rss} in KiB.
function renderers() {
  const found = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    let cmdline;
    let status;
    try {
      cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      status = fs.readFileSync(`/proc/${entry}/status`, 'utf8');
    } catch {
      continue;
    }
    if (!cmdline.includes('--type=renderer') || !cmdline.includes(scratch)) continue;
    const rss = Number((/VmRSS:\s+([0-9]+) kB/.exec(status) || [0, 0])[1]);
    found.set(entry, {rss});
  }
  return found;
}

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const MiB = (kib) => (kib / 1024).toFixed(0);
const heapMiB = (bytes) => (bytes / 1048576).toFixed(0);

const {browser} = await launch(puppeteer, chromium, scratch);
try {
  const [page] = await browser.pages();
  await page.goto('file://' + path.resolve(siteDir, 'index.html'));
  const client = await page.createCDPSession();
  await settle(500);
  const open = renderers();
  // The page's renderer: the one that grew most with the first report.
  let pid = null;
  const renderer = () => renderers().get(pid) || {rss: 0};
  console.log(`${path.basename(file)}, ${runs} runs in one tab, ${pause} s apart; ` +
              'renderer memory in MiB');
  console.log('| run | resident | after a collection | lowest during the run | ' +
              'highest during the run | module heap, check | module heap, report |');
  console.log('|---|---|---|---|---|---|---|');
  for (let run = 1; run <= runs; ++run) {
    // The lowest and the highest resident memory seen during the run, every
    // 50 ms (the process's own VmHWM is no use here: Chromium resets it);
    // for every renderer until the page's is known: pid -> [lowest, highest].
    const seen = new Map();
    const sample = () => {
      for (const [each, now] of pid === null ? renderers() : [[pid, renderer()]]) {
        const [low, high] = seen.get(each) || [Infinity, 0];
        seen.set(each, [Math.min(low, now.rss), Math.max(high, now.rss)]);
      }
    };
    sample();
    const sampler = setInterval(sample, 50);
    const input = await page.$('#file');
    await input.uploadFile(path.resolve(file));
    await page.waitForFunction((n) => Number(document.body.dataset.runs) >= n,
                               {timeout: 3600000, polling: 50}, run);
    clearInterval(sampler);
    sample();
    const heap = await page.evaluate(() => [
      Number(document.getElementById('verdict-caption').dataset.memory),
      Number(document.getElementById('report-status').dataset.memory),
    ]);
    await settle(pause * 1000);
    if (pid === null) {
      let most = -Infinity;
      for (const [each, now] of renderers()) {
        const grown = now.rss - (open.get(each) || {rss: 0}).rss;
        if (grown > most) most = grown, pid = each;
      }
      const start = open.get(pid) || {rss: 0};
      console.log(`| page open | ${MiB(start.rss)} | | | | | |`);
    }
    const left = renderer();
    let collected = '';
    if (collect) {
      await client.send('HeapProfiler.collectGarbage');
      await settle(1000);
      collected = MiB(renderer().rss);
    }
    const [lowest, highest] = seen.get(pid) || [0, 0];
    console.log(`| ${run} | ${MiB(left.rss)} | ${collected} | ${MiB(lowest)} | ${MiB(highest)} | ` +
                `${heapMiB(heap[0])} | ${heapMiB(heap[1])} |`);
  }
  await client.send('HeapProfiler.collectGarbage');
  await settle(1000);
  const collected = renderer();
  console.log(`| then | | ${MiB(collected.rss)} | | | | |`);
} finally {
  await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
