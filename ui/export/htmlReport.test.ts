import { describe, expect, it } from 'vitest';
import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import { buildHtmlReport, escapeHtml } from './htmlReport';
import type { ReportContext } from './reportContext';
import { expectGolden } from './testing/golden';
import { reportSnapshot } from './testing/reportSnapshot';

const generatedAt = new Date(Date.UTC(2026, 11, 14, 3, 4, 5, 6));
const hostile = `<script>alert("x")</script><img src=x onerror=alert(1)>`;

function parse(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html');
}

describe('buildHtmlReport', () => {
  it('writes the golden report', () => {
    expectGolden(
      'report.html',
      buildHtmlReport({
        dump: reportSnapshot(),
        generatedAt,
        sourceLabel: 'Hardware capture',
        budgetRows: [
          {
            functionName: 'a',
            budget: 100,
            observedMax: 120,
            firmwareBreaches: 3,
            usedPercent: 120,
            status: 'BREACH',
            source: 'korvane',
            headroom: -20,
          },
        ],
        wcetRows: [
          {
            functionName: 'g',
            measured: 1250,
            estimate: 1200,
            status: 'EXCEEDS ESTIMATE',
            headroom: -50,
            overrun: 50,
            severity: 'CRITICAL',
            percent: -4.17,
          },
          {
            functionName: 'h',
            measured: 5,
            estimate: 7,
            status: 'CLOCK REQUIRED',
            headroom: null,
            overrun: null,
            severity: null,
            percent: null,
          },
        ],
        wcetNote: 'Estimates from wcet.csv.',
      }),
    );
  });

  it('keeps names, paths, labels and notes as text, never markup', () => {
    const context: ReportContext = {
      dump: snapshotOf(
        [
          metricRecord({
            functionName: hostile,
            demangledName: `${hostile}2`,
            callerName: hostile,
            sourceLocation: "C:/o'brien/<b>x.c:1",
            callerSourceLocation: hostile,
            slaBreaches: 1,
          }),
        ],
        {
          timeModeName: hostile,
          extMetadata: {
            targetUuid: '',
            elfChecksum: 0,
            buildTimestamp: 0,
            gitCommit: hostile,
            compilerFlags: '',
          },
        },
      ),
      generatedAt,
      sourceLabel: hostile,
      wcetRows: [
        {
          functionName: hostile,
          measured: 1,
          estimate: 2,
          status: 'WITHIN ESTIMATE',
          headroom: 1,
          overrun: 0,
          severity: 'NONE',
          percent: 50,
        },
      ],
      wcetNote: hostile,
    };
    const html = buildHtmlReport(context);
    const document = parse(html);
    expect(document.querySelectorAll('script, img, b')).toHaveLength(0);
    // Only the print button carries an event handler.
    expect(
      [...document.querySelectorAll('*')]
        .filter((e) => [...e.attributes].some((a) => a.name.startsWith('on')))
        .map((e) => e.tagName),
    ).toEqual(['BUTTON']);
    expect(document.body.textContent).toContain(hostile);
    expect(document.body.textContent).toContain("C:/o'brien/<b>x.c:1");
    expect(html).toContain('o&#39;brien');
  });

  it('an empty snapshot without a clock: zero figures, dashes and an empty top table', () => {
    const document = parse(
      buildHtmlReport({
        dump: snapshotOf([], { frequency: 0, sessionId: 0xabc }),
        generatedAt,
        sourceLabel: 's',
      }),
    );
    const cards = [...document.querySelectorAll('.kpi-val')].map((e) => e.textContent);
    expect(cards.slice(0, 2)).toEqual(['0', '0 (—)']);
    expect(document.querySelector('h2')?.textContent).toBe('Top 0 Function Edges by Total Cycles');
    expect(document.querySelectorAll('tbody tr')).toHaveLength(0);
    expect(document.body.textContent).toContain('Clock: unknown');
    expect(document.title).toBe('Korvane Audit Report — Session 0xABC');
    expect(document.querySelector('.meta .mono')?.textContent).toBe('0xabc');
  });

  it.each([
    ['&<>"\'', '&amp;&lt;&gt;&quot;&#39;'],
    ['&lt;b&gt; & <i>', '&amp;lt;b&amp;gt; &amp; &lt;i&gt;'],
    ['plain_name', 'plain_name'],
    [null, ''],
    [12, '12'],
  ])('escapeHtml(%j) is %j', (value, expected) => {
    expect(escapeHtml(value)).toBe(expected);
  });
});
