import type { ComparisonResult } from './comparisonResult';

export interface CompatibilityNotesProps {
  comparison: ComparisonResult;
  acknowledged: boolean;
  onAcknowledge: (acknowledged: boolean) => void;
}

// The prerequisites of a comparison: what blocks it and what the user must accept first.
export function CompatibilityNotes({
  comparison,
  acknowledged,
  onAcknowledge,
}: CompatibilityNotesProps) {
  const { blockingReasons, acknowledgementReasons } = comparison.compatibility;
  return (
    <section className="comparison-compatibility" aria-label="Comparison compatibility">
      <p>
        <strong>Comparison prerequisites</strong>
      </p>
      <p className="muted">
        The regression gate evaluates per-call average and observed maximum cycle increases.
        Cumulative totals remain visible as workload deltas and do not determine pass/fail.
      </p>
      {blockingReasons.length > 0 && (
        <ul className="comparison-compatibility__blocking">
          {blockingReasons.map((reason) => (
            <li key={reason}>{reason}</li>
          ))}
        </ul>
      )}
      {acknowledgementReasons.length > 0 && (
        <>
          <ul className="comparison-compatibility__limits">
            {acknowledgementReasons.map((reason) => (
              <li key={reason}>{reason}</li>
            ))}
          </ul>
          <label className="comparison-compatibility__acknowledge">
            <input
              type="checkbox"
              checked={acknowledged}
              disabled={blockingReasons.length > 0}
              onChange={(event) => onAcknowledge(event.target.checked)}
            />
            I acknowledge these provenance/scope limitations for this comparison
          </label>
        </>
      )}
      {comparison.addressFallbackUsed && (
        <p className="muted">
          Same-target ELF provenance allowed unresolved symbols to match resolved records by
          address.
        </p>
      )}
    </section>
  );
}
