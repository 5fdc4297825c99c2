import type { BucketColumn } from '../jitter/jitterLayout';

// Under the drawer's narrow bars an empty bucket reads "-" rather than "0.0%", so that the
// occupied ones stand out; the tooltip and the table keep their own texts.
export function barShare(column: BucketColumn): string {
  return column.count > 0 ? column.share : '-';
}
