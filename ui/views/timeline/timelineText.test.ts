import { describe, expect, it } from 'vitest';

import {
  clampPage,
  copiedLabel,
  formatTickLabel,
  laneStatsText,
  pageText,
  splitLaneName,
} from './timelineText';

describe('timeline texts', () => {
  it.each([
    [0, 120, 'Page 1 of 3 · Spans 1–50 of 120'],
    [2, 120, 'Page 3 of 3 · Spans 101–120 of 120'],
    [0, 1, 'Page 1 of 1 · Spans 1–1 of 1'],
    [1, 123_456, 'Page 2 of 2,470 · Spans 51–100 of 123,456'],
  ])('page %d of %d spans reads %s', (page, count, text) => {
    expect(pageText(page, count)).toBe(text);
  });

  it.each([
    [5, 120, 2],
    [2, 100, 1],
    [3, 0, 0],
    [0, 51, 0],
  ])('clamps page %d of %d spans to %d', (page, count, clamped) => {
    expect(clampPage(page, count)).toBe(clamped);
  });

  it('rounds tick labels to whole ticks and says when time is unavailable', () => {
    expect(formatTickLabel(1234.5, 'cycles', 0)).toBe('1,235 c');
    expect(formatTickLabel(640, 'us', 0)).toBe('640 c (time unavailable)');
    expect(formatTickLabel(6400.4, 'us', 64_000_000)).toBe('100.00 µs');
  });

  it('counts spans in the singular for one and gives the share to one decimal', () => {
    expect(laneStatsText(1, 20)).toBe('1 span · 20.0%');
    expect(laneStatsText(1200, 99.96)).toBe('1,200 spans · 100.0%');
  });

  it('copies a marker without its prefix and any other label whole', () => {
    expect(copiedLabel('SLA BREACH:  FOC_Loop', true)).toBe('FOC_Loop');
    expect(copiedLabel('SLA BREACH: x', false)).toBe('SLA BREACH: x');
  });

  it.each([
    ['Task_MotorControl (Prio 3)', 'Task_MotorControl', ' (Prio 3)'],
    ['Interrupts (ISR)', 'Interrupts', ' (ISR)'],
    ['Bare-Metal / Main', 'Bare-Metal / Main', ''],
    ['Task #9', 'Task #9', ''],
    // Only a group that ends the name, with something before it, is a tail.
    ['(Prio 3)', '(Prio 3)', ''],
    ['Task (a) b', 'Task (a) b', ''],
    ['f(g(x))', 'f(g(x))', ''],
    ['Log (x) (Prio 1)', 'Log (x)', ' (Prio 1)'],
  ])('splits lane name %j into %j and %j', (name, head, tail) => {
    expect(splitLaneName(name)).toEqual({ head, tail });
  });
});
