import { useId } from 'react';

import type { OperationError } from '../kit/operationGuard';

import './operationFeedback.css';

// Under the toolbar: the operation in progress and the last operation error with its guidance.
export function OperationFeedback(props: {
  pending: string | null;
  error: OperationError | null;
  onDismiss: () => void;
}) {
  const titleId = useId();
  const { pending, error } = props;
  if (!pending && !error) return null;
  return (
    <div className="operation-feedback">
      {pending && (
        <div className="operation-pending" role="status" aria-live="polite">
          <progress aria-label={pending} />
          <span>{pending} Please wait.</span>
        </div>
      )}
      {error && (
        <section className="operation-error" role="alert" aria-labelledby={titleId}>
          <strong id={titleId}>{error.title}</strong>
          <p>{error.detail}</p>
          <p>{error.guidance}</p>
          <button type="button" className="btn btn-secondary" onClick={props.onDismiss}>
            Dismiss error
          </button>
        </section>
      )}
    </div>
  );
}
