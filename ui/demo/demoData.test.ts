import { describe, expect, it } from 'vitest';

import { makeDemoBaseline, makeDemoRecord, makeDemoSnapshot } from './demoData';
import { makeDemoStream } from './demoStream';
import { demoSymbols, demoTaskNames } from './demoTables';

const baseCalls = [2000, 2000, 2000, 2000, 2000, 500, 500, 500, 250, 250, 500, 4000];

describe('demo snapshots', () => {
  it('names each record and its caller from the demo symbols, at fixed header values', () => {
    const snapshot = makeDemoSnapshot();
    expect(snapshot.records.map((r) => [r.functionName, r.callerName])).toEqual([
      ['Task_MotorControl', '<root>'],
      ['FOC_ControlLoop', 'Task_MotorControl'],
      ['ClarkePark_Transform', 'FOC_ControlLoop'],
      ['PID_ComputeTorque', 'FOC_ControlLoop'],
      ['SVPWM_UpdateDuty', 'FOC_ControlLoop'],
      ['Task_SafetyMonitor', '<root>'],
      ['Safety_CheckCurrentBounds', 'Task_SafetyMonitor'],
      ['CRC32_VerifyState', 'Task_SafetyMonitor'],
      ['Task_CanTelemetry', '<root>'],
      ['CAN_PackFrame', 'Task_CanTelemetry'],
      ['RingBuffer_Push', 'CAN_PackFrame'],
      ['ADC1_COMP_IRQHandler', '<root>'],
    ]);
    expect(snapshot.records.map((r) => r.sourceLocation)).toEqual(
      [...demoSymbols.values()].map((s) => s.source),
    );
    expect(snapshot.header).toMatchObject({
      version: 5,
      recordCount: 12,
      frequency: 64_000_000,
      timeModeName: 'active',
      headerSize: 128,
      sessionId: 2462554288,
      crashInfo: null,
      extMetadata: { elfChecksum: 3567353378, buildTimestamp: 1_761_428_000 },
    });
    expect([snapshot.trailerCrc32, snapshot.crcValid]).toEqual([2408759556, true]);
    expect(demoTaskNames.get(2)).toBe('Task_SafetyMonitor (Prio 2)');
  });

  it('holds the golden estimates, totals, budgets and breaches at tick 0', () => {
    const golden = makeDemoSnapshot(0).records.map((r) => [
      r.p50Cycles,
      r.p99Cycles,
      r.stddevCycles,
      r.totalCycles,
      r.jitterCycles,
      r.budgetCycles,
      r.slaBreaches,
    ]);
    expect(golden).toEqual([
      [969, 1889, 286, 2_240_000, 1080, 2000, 0],
      [843, 1504, 266, 1_620_000, 920, 1400, 2],
      [160, 209, 29, 284_000, 100, 256, 0],
      [225, 477, 69, 476_000, 310, 500, 0],
      [140, 183, 26, 252_000, 89, 220, 0],
      [695, 974, 165, 270_000, 570, 1024, 0],
      [142, 194, 31, 59_000, 107, 250, 0],
      [450, 636, 110, 172_500, 380, 700, 0],
      [729, 1447, 280, 153_750, 1160, 1200, 1],
      [220, 453, 84, 61_250, 320, 512, 0],
      [48, 73, 12, 21_000, 46, 100, 0],
      [59, 136, 26, 272_000, 94, 160, 0],
    ]);
  });

  it.each([
    [0, baseCalls],
    [10, [2400, 2400, 2400, 2400, 2400, 600, 600, 600, 300, 300, 600, 4800]],
    // 250 × 1.02 = 255 and 2000 × 1.02 = 2040: the scale applies to the base, not the last tick.
    [1, [2040, 2040, 2040, 2040, 2040, 510, 510, 510, 255, 255, 510, 4080]],
    // In floating point 250 × 1.14 is 285.00000000000006 and 250 × 1.36 is 339.99999999999994.
    [7, [2280, 2280, 2280, 2280, 2280, 570, 570, 570, 285, 285, 570, 4560]],
    [18, [2720, 2720, 2720, 2720, 2720, 680, 680, 680, 340, 340, 680, 5440]],
  ])('at tick %i scales the call counts and nothing else', (tick, calls) => {
    const base = makeDemoSnapshot(0);
    const ticked = makeDemoSnapshot(tick);
    expect(ticked.records.map((r) => r.callCount)).toEqual(calls);
    ticked.records.forEach((r, i) => {
      const b = base.records[i];
      expect(r.totalCycles).toBe(r.callCount * r.avgCycles);
      expect({ ...r, callCount: 0, totalCycles: 0 }).toEqual({
        ...b,
        callCount: 0,
        totalCycles: 0,
      });
    });
    expect(ticked.header).toEqual(base.header);
  });

  it('gives each call a fresh object, so a tick is a new snapshot by identity', () => {
    const a = makeDemoSnapshot(3);
    const b = makeDemoSnapshot(3);
    expect(a).toEqual(b);
    expect(a).not.toBe(b);
    expect(a.header.extMetadata).not.toBe(b.header.extMetadata);
  });

  it('rounds half-cycle totals upward', () => {
    const record = makeDemoRecord(0x08001000, 0, 3, 10, 20, 12.5, [0, 3, 0, 0, 0, 0, 0, 0], 1, 0);
    expect(record.totalCycles).toBe(38);
    expect(record.jitterCycles).toBe(10);
  });
});

describe('the demo baseline', () => {
  it('changes three records and the session id, and nothing else', () => {
    const base = makeDemoSnapshot(0);
    const baseline = makeDemoBaseline();
    const changed = new Map([
      ['FOC_ControlLoop', [690, 1210, 590, 1_380_000]],
      ['CRC32_VerifyState', [480, 890, 630, 240_000]],
      ['PID_ComputeTorque', [210, 390, 210, 420_000]],
    ]);
    baseline.records.forEach((r, i) => {
      const b = base.records[i];
      const change = changed.get(r.functionName);
      if (!change) return expect(r).toEqual(b);
      expect([r.avgCycles, r.maxCycles, r.jitterCycles, r.totalCycles]).toEqual(change);
      expect([r.p50Cycles, r.p99Cycles, r.stddevCycles]).toEqual([
        b?.p50Cycles,
        b?.p99Cycles,
        b?.stddevCycles,
      ]);
    });
    expect(baseline.header).toEqual({ ...base.header, sessionId: 876893840 });
  });

  it('does not follow the live ticks', () => {
    makeDemoSnapshot(10);
    expect(makeDemoBaseline().records.map((r) => r.callCount)).toEqual(baseCalls);
  });
});

describe('the demo stream', () => {
  const stream = makeDemoStream();

  it('has 193 events ending at tick 12,405 with running timestamps', () => {
    expect(stream.events).toHaveLength(193);
    expect(stream.events[0]).toEqual({
      eventType: 3,
      eventName: 'SWITCH',
      ctxId: 1,
      deltaTicks: 20,
      payload: 1,
      timestampTicks: 20,
    });
    expect(stream.events.at(-1)?.timestampTicks).toBe(12_405);
    let sum = 0;
    for (const e of stream.events) {
      sum += e.deltaTicks;
      expect(e.timestampTicks).toBe(sum);
    }
    expect(stream.stats).toEqual({
      framesReceived: 6,
      framesValid: 6,
      framesCrcError: 0,
      droppedFrames: 0,
      corruptBytesSkipped: 0,
    });
  });

  it('runs six passes of 33, 31, 33, 32, 33 and 31 events with one budget breach', () => {
    // Each pass starts with the switch to the motor task.
    const passes: number[] = [];
    for (const e of stream.events) {
      if (e.eventName === 'SWITCH' && e.ctxId === 1) passes.push(0);
      passes[passes.length - 1] = (passes.at(-1) ?? 0) + 1;
    }
    expect(passes).toEqual([33, 31, 33, 32, 33, 31]);
    const breaches = stream.events.filter((e) => e.eventName === 'SLA_BREACH');
    expect(breaches).toEqual([
      expect.objectContaining({ eventType: 7, ctxId: 1, payload: 0x08001140 }),
    ]);
    expect(stream.events.filter((e) => e.eventName === 'ISR_ENTER')).toHaveLength(3);
  });

  it('enters and leaves every function in nested order within each context', () => {
    const stacks = new Map<number, number[]>();
    for (const e of stream.events) {
      const stack = stacks.get(e.ctxId) ?? [];
      stacks.set(e.ctxId, stack);
      if (e.eventName === 'ENTER') {
        expect(demoSymbols.has(e.payload)).toBe(true);
        stack.push(e.payload);
      }
      if (e.eventName === 'EXIT') expect(stack.pop()).toBe(e.payload);
    }
    expect([...stacks.values()].every((s) => s.length === 0)).toBe(true);
  });
});
