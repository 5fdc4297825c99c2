import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { AnalysisTabs } from './AnalysisTabs';
import { DemoBanner, WarningNote } from '../kit/DataBanners';
import { SnapshotLine } from './SnapshotLine';

describe('workbench layout pieces', () => {
  it.each([
    [0, 'Budgets'],
    [2, 'Budgets (2)'],
  ])('names the Budgets tab with %i breached functions', (count, text) => {
    render(
      <AnalysisTabs activeView="budgets" breachedFunctionCount={count} onSelectView={vi.fn()} />,
    );
    const tab = screen.getByRole('button', { name: text });
    expect(tab).toHaveAttribute('aria-current', 'page');
    expect(tab).toHaveAttribute('title', 'Per-function SLA budgets and breach status');
  });

  it.each([
    ['cycles', 64_000_000, 'Snapshot: run.bin · Clock: 64,000,000 Hz · Display: cyc'],
    ['us', 64_000_000, 'Snapshot: run.bin · Clock: 64,000,000 Hz · Display: µs'],
    ['ms', 0, 'Snapshot: run.bin · Clock: unknown · Display: ms'],
  ] as const)('writes the snapshot line in %s', (unit, frequency, text) => {
    render(<SnapshotLine label="run.bin" frequency={frequency} displayUnit={unit} />);
    expect(screen.getByText(text)).toBeVisible();
  });

  it('shows outside text as text and the banners with their actions', () => {
    const leave = vi.fn();
    render(
      <>
        <SnapshotLine label="<img src=x onerror=alert(1)>" frequency={1} displayUnit="cycles" />
        <DemoBanner onReturnToCleanWorkspace={leave} />
        <WarningNote
          lead="Capture integrity:"
          message="Snapshot payload CRC failed or is unavailable."
        />
      </>,
    );
    expect(document.querySelector('img')).toBeNull();
    expect(screen.getByText(/^Snapshot: <img src=x/)).toBeVisible();
    expect(screen.getByRole('note')).toHaveTextContent(
      'Capture integrity: Snapshot payload CRC failed or is unavailable.',
    );
    expect(screen.getByText('Demo Mode Active:').tagName).toBe('STRONG');
    fireEvent.click(screen.getByRole('button', { name: 'Return to Clean Workspace' }));
    expect(leave).toHaveBeenCalledOnce();
  });
});
