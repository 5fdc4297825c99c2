// The largest snapshot (65,535 records with metadata, 3,145,812 bytes) in the real window under
// Xvfb, against the simulated target on loopback TCP:
//   - the first capture of a freshly started window (several windows, each started anew), from
//     the user's click to the painted table, with the time from start to the welcome card;
//   - the later captures in one window (up to the tenth), and the resident memory of the
//     window's processes after each and after clearing;
//   - for each capture and for an opened file, where the time went (transfer and progress, the
//     capture reply, the decode call and its reply, the page's work after it), the visible
//     progress updates and the longest gap between painted frames;
//   - a capture over a slower link (64 KiB every 25 ms), for the rate of painted progress updates;
//   - live capture of the same target: the time between polls and the resident memory of all the
//     window's processes, then after stopping and clearing.
// The baseline of the same run is the bare transfer: the same bytes read from the same target
// by a plain socket in this process.
//
//   xvfb-run -a node ui/bench/largestCapture.bench.mjs     (from the repository root)
//   KORVANE_BENCH_LIVE_SECONDS=120 (default): live capture time; the memory figure takes the
//   second half.
import { readdirSync, readFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir, loadavg } from 'node:os';
import { join } from 'node:path';

import { By, until } from 'selenium-webdriver';

import { installWindowProbe } from './windowProbe.mjs';

import { median, startModuleServer } from './harnessBench.mjs';

const rounds = 3;
// Fresh windows for the first capture; the last one goes on to the later captures.
const freshWindows = 3;
const capturesInOneWindow = 10;
const liveSeconds = Number(process.env.KORVANE_BENCH_LIVE_SECONDS ?? 120);
const records = 65_535;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const fmt = (ms) => `${ms.toFixed(0).padStart(6)} ms`;

const vite = await startModuleServer();
const load = (path) => vite.ssrLoadModule(path);
const { startApp } = await load('/e2e/app/support/app.ts');
const { startSimulatedTarget } = await load('/e2e/app/support/simtarget.ts');
const actions = await load('/e2e/app/support/windowActions.ts');
const { largestSnapshot } = await load('/bench/largestSnapshot.ts');

// Resident memory of every process below this one's WebDriver server (the application, its web
// and network processes), in MB.
function windowResidentMb() {
  const parents = new Map();
  const rss = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const status = readFileSync(`/proc/${name}/status`, 'utf8');
      parents.set(Number(name), Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]));
      rss.set(Number(name), Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0));
    } catch {
      // The process ended while being read.
    }
  }
  const drivers = [...parents].filter(([, ppid]) => ppid === process.pid).map(([pid]) => pid);
  let total = 0;
  const below = (pid) => {
    for (const [child, ppid] of parents) {
      if (ppid !== pid) continue;
      total += rss.get(child) ?? 0;
      below(child);
    }
  };
  // The simulated target is a direct child too, but has no children: only the driver's tree counts.
  drivers.forEach(below);
  return total / 1024;
}

// The bare transfer: one "prof-dump" over a plain socket, to the last byte.
function rawTransferMs(address, length) {
  const [host, port] = [
    address.slice(0, address.lastIndexOf(':')),
    address.slice(address.lastIndexOf(':') + 1),
  ];
  return new Promise((resolve, reject) => {
    const t0 = performance.now();
    let got = 0;
    const socket = connect({ host, port: Number(port) }, () => socket.write('prof-dump\r\n'));
    socket.on('data', (chunk) => {
      got += chunk.length;
      if (got >= length) {
        socket.destroy();
        resolve(performance.now() - t0);
      }
    });
    socket.on('error', reject);
  });
}

function describeRun(r) {
  const call = (name) => r.calls.find((c) => c.command === name);
  const capture = call('tcp_capture');
  const decode = call('parse_dump_bytes');
  const updates = r.progress.filter((p) => p.text !== null);
  const last = updates.at(-1)?.text ?? null;
  const parses = r.parses.map(
    (p) => `${p.ms.toFixed(0)} ms/${(p.chars / 1e6).toFixed(1)} MB at ${p.at.toFixed(0)} ms`,
  );
  const strings = r.stringifies.map(
    (p) => `${p.ms.toFixed(0)} ms/${(p.chars / 1e6).toFixed(1)} MB`,
  );
  return {
    painted: r.paintedMs,
    gap: r.maxFrameGapMs,
    gapEnd: r.maxFrameGapEndMs,
    longGaps:
      r.longGaps.map(([from, to]) => `${from.toFixed(0)}-${to.toFixed(0)}`).join(', ') || '-',
    captureSent: capture?.sent ?? null,
    captureDone: capture?.read ?? null,
    decodeSent: decode?.sent ?? null,
    decodeResponse: decode?.response ?? null,
    decodeDone: decode?.read ?? null,
    decodeRequestMb: (decode?.requestChars ?? 0) / 1e6,
    firstProgress: updates[0]?.at ?? null,
    lastProgress: updates.at(-1)?.at ?? null,
    updates: updates.length,
    lastProgressText: last,
    parses: parses.join(', ') || '-',
    stringifies: strings.join(', ') || '-',
  };
}

function printRuns(title, runs, baselineMs, targetMs = 1500) {
  console.log(`${title}, ${runs.length} runs (median; each run's figures below)`);
  for (const [i, d] of runs.entries()) {
    const span =
      d.lastProgress !== null && d.firstProgress !== null ? d.lastProgress - d.firstProgress : 0;
    const rate = span > 0 ? ((d.updates - 1) * 1000) / span : 0;
    console.log(
      `  run ${i + 1}: painted ${fmt(d.painted)}, longest frame gap ${fmt(d.gap)} (ending at ${fmt(d.gapEnd)}); ` +
        `progress ${d.updates} updates in ${span.toFixed(0)} ms (${rate.toFixed(1)}/s), last "${d.lastProgressText}"`,
    );
    if (d.captureSent !== null)
      console.log(`    capture call ${fmt(d.captureSent)} -> value ${fmt(d.captureDone)}`);
    console.log(
      `    decode call ${fmt(d.decodeSent)} (request ${d.decodeRequestMb.toFixed(1)} MB) -> response ${fmt(d.decodeResponse)} -> value ${fmt(d.decodeDone)} -> painted ${fmt(d.painted)}`,
    );
    console.log(`    JSON.parse ${d.parses}; JSON.stringify ${d.stringifies}`);
    console.log(`    frame gaps over 100 ms (from-to): ${d.longGaps}`);
  }
  const painted = median(runs.map((d) => d.painted));
  console.log(
    `  request to painted table ${fmt(painted)}  ratio to the bare transfer ${(painted / baselineMs).toFixed(1)}  (target: under ${targetMs} ms)`,
  );
  console.log(
    `  longest painted-frame gap ${fmt(Math.max(...runs.map((d) => d.gap)))}  (target: at most 200 ms)`,
  );
}

// The demo switch replaces everything loaded with a fresh session.
async function clearSession(driver) {
  for (const entry of ['Load Demo', 'Clear Demo']) {
    await driver.findElement(By.css('button[aria-controls="toolbar-more"]')).click();
    await actions.clickButton(driver, entry);
  }
  await actions.waitForStatus(driver, /^Returned to clean workspace$/);
}

async function measure(driver, trigger, doneStatus, act) {
  await driver.executeScript(
    'window.__windowProbe.arm(arguments[0], arguments[1], arguments[2])',
    trigger,
    doneStatus,
    records,
  );
  await act();
  const result = await driver.executeAsyncScript(
    'const done = arguments[0]; window.__windowProbe.result().then(done);',
  );
  return describeRun(result);
}

const folder = mkdtempSync(join(tmpdir(), 'korvane-bench-largest-'));
const snapshot = largestSnapshot();
writeFileSync(join(folder, 'snapshot.bin'), snapshot);
const sim = await startSimulatedTarget([
  '--host',
  '127.0.0.1',
  '--dump-file',
  join(folder, 'snapshot.bin'),
]);
const slowSim = await startSimulatedTarget([
  '--host',
  '127.0.0.1',
  '--dump-file',
  join(folder, 'snapshot.bin'),
  '--fault',
  'trickle',
  '--chunk',
  '65536',
  '--gap-ms',
  '25',
]);
// A freshly started window, with the time from asking for it to its welcome card.
async function startWindow() {
  const t0 = performance.now();
  const started = await startApp();
  await started.driver.wait(until.elementLocated(By.css('.welcome-hero-card')), 15_000);
  const welcomeMs = performance.now() - t0;
  await started.driver.manage().setTimeouts({ script: 60_000 });
  await started.driver.executeScript(`(${installWindowProbe})()`);
  return { app: started, welcomeMs };
}

const captureText = `^Captured ${snapshot.length} bytes from hardware: PROF-BIN v5, ${records} records\\.`;
const capture = (driver) =>
  measure(driver, 'click', captureText, () => actions.clickButton(driver, 'Capture'));

let app = null;
try {
  console.log(
    `largest snapshot ${snapshot.length} bytes, ${records} records; load average ${loadavg()
      .map((l) => l.toFixed(1))
      .join(' ')} on ${(await import('node:os')).cpus().length} cores`,
  );
  const transfers = [];
  for (let r = 0; r < 5; r++) transfers.push(await rawTransferMs(sim.address, snapshot.length));
  const transferMs = median(transfers);
  console.log(`  bare transfer over loopback (baseline)  ${fmt(transferMs)}`);

  // The first capture of each fresh window, after the pause a user takes before connecting.
  const firsts = [];
  const starts = [];
  let idleMb = 0;
  for (let w = 0; w < freshWindows; w++) {
    await app?.close();
    const started = await startWindow();
    app = started.app;
    starts.push(started);
    await sleep(2000);
    idleMb = windowResidentMb();
    await actions.connectTcpTarget(app.driver, sim.address);
    firsts.push(await capture(app.driver));
    await sleep(500);
    firsts.at(-1).residentMb = windowResidentMb();
  }

  let { driver } = app;
  console.log(
    `start to welcome card, ${freshWindows} windows: median ${fmt(median(starts.map((s) => s.welcomeMs)))} ` +
      `(${starts.map((s) => s.welcomeMs.toFixed(0)).join(', ')} ms)`,
  );
  printRuns('first capture of a freshly started window', firsts, transferMs, 1000);

  // Later captures in the last window, with its memory after each, then after clearing.
  const later = [];
  for (let r = 1; r < capturesInOneWindow; r++) {
    await sleep(500);
    later.push(await capture(driver));
    await sleep(500);
    later.at(-1).residentMb = windowResidentMb();
  }
  printRuns(`later captures in one window (2nd to ${capturesInOneWindow}th)`, later, transferMs);
  const firstMb = firsts.at(-1).residentMb;
  console.log(
    `  resident memory: idle ${idleMb.toFixed(0)} MB, after each capture ` +
      [firstMb, ...later.map((d) => d.residentMb)].map((mb) => mb.toFixed(0)).join(', ') +
      ' MB',
  );
  // The page's collector frees in waves, so one reading falls anywhere on a saw-tooth: its
  // mean and top tell the level apart from the phase.
  const afterEach = [firstMb, ...later.map((d) => d.residentMb)];
  console.log(
    `  over the ${afterEach.length} captures: mean ${(afterEach.reduce((a, b) => a + b, 0) / afterEach.length).toFixed(0)} MB, ` +
      `highest ${Math.max(...afterEach).toFixed(0)} MB`,
  );
  await clearSession(driver);
  await sleep(10_000);
  const afterTenMb = windowResidentMb();
  console.log(
    `  10 s after ${capturesInOneWindow} captures and a clear ${afterTenMb.toFixed(0)} MB, ratio to after the first capture ` +
      `${(afterTenMb / firstMb).toFixed(2)}  (target: at most 1.20)`,
  );

  // A slower link, so that progress has a transfer to show: 64 KiB every 25 ms, about 1.2 s.
  const reconnect = async (address) => {
    await actions.openTargetMenu(driver);
    await actions.clickButton(driver, 'Disconnect');
    await actions.waitForStatus(driver, /^Target TCP\/RTT connection closed\.$/);
    await actions.connectTcpTarget(driver, address);
  };
  // The rest in a window of its own, connected afresh: clearing left the demo and the link.
  await app.close();
  app = (await startWindow()).app;
  ({ driver } = app);
  await actions.connectTcpTarget(driver, slowSim.address);
  const slow = await measure(driver, 'click', captureText, () =>
    actions.clickButton(driver, 'Capture'),
  );
  const slowSpan = slow.lastProgress - slow.firstProgress;
  console.log(
    `capture over a slow link (64 KiB every 25 ms): ${slow.updates} painted progress updates in ${slowSpan.toFixed(0)} ms ` +
      `(${(((slow.updates - 1) * 1000) / slowSpan).toFixed(1)}/s, target: at least 10/s), last "${slow.lastProgressText}", ` +
      `longest frame gap ${fmt(slow.gap)}, painted ${fmt(slow.painted)}`,
  );
  await reconnect(sim.address);

  const opens = [];
  await driver.findElement(By.css('button[aria-controls="toolbar-open"]')).click();
  const chooser = await driver.findElement(
    By.css('input[type="file"][accept=".bin,.dump"]:not(.workbench__chooser)'),
  );
  for (let r = 0; r < rounds; r++) {
    const name = `largest-${r}.bin`;
    writeFileSync(join(folder, name), snapshot);
    const loaded = `^Loaded ${name} \\(${snapshot.length} bytes, PROF-BIN v5, ${records} records\\)$`;
    opens.push(await measure(driver, 'change', loaded, () => chooser.sendKeys(join(folder, name))));
    await sleep(500);
  }
  printRuns('opening the file', opens, transferMs);
  await driver.actions().sendKeys('\uE00C').perform();

  // Live capture: polls and memory.
  const beforeLiveMb = windowResidentMb();
  await driver.executeScript(
    "window.__livePolls = window.__windowProbe.watchStatus('^Live hardware poll:')",
  );
  await actions.clickButton(driver, 'Live Capture');
  const samples = [];
  const started = performance.now();
  while (performance.now() - started < liveSeconds * 1000) {
    await sleep(1000);
    samples.push(windowResidentMb());
  }
  const polls = await driver.executeScript(
    'window.__livePolls.stop(); return window.__livePolls.seen',
  );
  await actions.clickButton(driver, 'Stop Capture');
  const intervals = polls.slice(1).map((t, i) => t - polls[i]);
  console.log(`live capture for ${liveSeconds} s`);
  console.log(
    `  ${polls.length} polls, interval median ${fmt(median(intervals))}, longest ${fmt(Math.max(...intervals))}, ` +
      `${intervals.filter((ms) => ms > 1500).length} of ${intervals.length} over 1500 ms  (target: at most 1500 ms)`,
  );
  const late = samples.slice(samples.length >> 1);
  const lo = Math.min(...late);
  const hi = Math.max(...late);
  console.log(
    `  resident memory: idle ${idleMb.toFixed(0)} MB, before live ${beforeLiveMb.toFixed(0)} MB, ` +
      `second half ${lo.toFixed(0)}-${hi.toFixed(0)} MB (spread ${(((hi - lo) / lo) * 100).toFixed(0)} %, target: within 10 %)`,
  );

  // Stop and clear: the demo switch replaces everything loaded with a fresh session.
  await clearSession(driver);
  await sleep(10_000);
  const clearedMb = windowResidentMb();
  console.log(
    `  10 s after stopping and clearing ${clearedMb.toFixed(0)} MB, ratio to idle ${(clearedMb / idleMb).toFixed(2)}, to before live ${(clearedMb / beforeLiveMb).toFixed(2)}  (target: within 20 % of before)`,
  );
} finally {
  await app?.close();
  sim.stop();
  slowSim.stop();
  await vite.close();
  rmSync(folder, { recursive: true, force: true });
}
