// The HTML audit report's status badges stay readable on screen and on paper: each badge's text
// against the badge's own tint laid over the page, by the WCAG contrast ratio, as Chromium
// computes the styles for each medium.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { buildHtmlReport } from '../../export/htmlReport';
import { reportSnapshot } from '../../export/testing/reportSnapshot';
import type { SlaRow, SlaStatus } from '../../views/budgets/budgets';
import type { WcetRow } from '../../views/wcet/compareWithStaticEstimates';
import { launchChromium } from './support/chromium';
import { contrastRatio, overlay, parseCssColor } from './support/contrast';

const slaRow = (status: SlaStatus): SlaRow => ({
  functionName: `fn ${status}`,
  budget: 100,
  observedMax: 90,
  firmwareBreaches: 0,
  usedPercent: 90,
  status,
  source: 'korvane',
  headroom: 10,
});

const wcetRow = (status: WcetRow['status'], severity: WcetRow['severity']): WcetRow => ({
  functionName: `fn ${status} ${severity}`,
  measured: 120,
  estimate: 100,
  status,
  headroom: -20,
  overrun: 20,
  severity,
  percent: -20,
});

// A report holding every status badge: the CRC badge (valid, then FAILED below), the four budget
// statuses and the static-timing verdicts.
function reportWithEveryStatus(crcValid: boolean): string {
  const dump = reportSnapshot();
  return buildHtmlReport({
    dump: { ...dump, crcValid },
    generatedAt: new Date(Date.UTC(2026, 0, 1)),
    sourceLabel: 'HARDWARE',
    budgetRows: (['BREACH', 'AT RISK', 'OK', 'NO BUDGET'] as const).map(slaRow),
    wcetRows: [
      wcetRow('WITHIN ESTIMATE', 'NONE'),
      wcetRow('EXCEEDS ESTIMATE', 'MARGINAL'),
      wcetRow('EXCEEDS ESTIMATE', 'CRITICAL'),
      wcetRow('CLOCK REQUIRED', null),
    ],
  });
}

interface BadgeColors {
  text: string;
  color: string;
  badge: string;
  page: string;
}

function badgeColors(page: Page): Promise<BadgeColors[]> {
  return page.$$eval('.badge', (badges) =>
    badges.map((badge) => ({
      text: badge.textContent ?? '',
      color: getComputedStyle(badge).color,
      badge: getComputedStyle(badge).backgroundColor,
      page: getComputedStyle(document.body).backgroundColor,
    })),
  );
}

describe('HTML report badge contrast in Chromium', () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(() => browser?.close());

  it.each(['print', 'screen'] as const)('every status badge reaches 4.5:1 in %s', async (media) => {
    const page = await browser.newPage();
    await page.emulateMedia({ media });
    const seen = new Map<string, number>();
    for (const crcValid of [true, false]) {
      await page.setContent(reportWithEveryStatus(crcValid));
      for (const { text, color, badge, page: pageColor } of await badgeColors(page)) {
        const background = overlay(parseCssColor(badge), parseCssColor(pageColor));
        seen.set(text, contrastRatio(parseCssColor(color), background));
      }
    }
    await page.close();
    expect([...seen.keys()].sort()).toEqual(
      [
        'valid',
        'FAILED',
        'BREACH',
        'AT RISK',
        'OK',
        'NO BUDGET',
        'WITHIN ESTIMATE',
        'EXCEEDS ESTIMATE (MARGINAL)',
        'EXCEEDS ESTIMATE (CRITICAL)',
        'CLOCK REQUIRED',
      ].sort(),
    );
    expect([...seen].filter(([, ratio]) => ratio < 4.5)).toEqual([]);
  });

  it('measures contrast as WCAG does', () => {
    const white = parseCssColor('rgb(255, 255, 255)');
    expect(contrastRatio(parseCssColor('rgb(0, 0, 0)'), white)).toBe(21);
    // The pale amber of the dark page, on paper with its tint: well under 4.5:1.
    const tint = overlay(parseCssColor('rgba(245, 158, 11, 0.15)'), white);
    expect(contrastRatio(parseCssColor('rgb(251, 191, 36)'), tint)).toBeLessThan(2);
  });
});
