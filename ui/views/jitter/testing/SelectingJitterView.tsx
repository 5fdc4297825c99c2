import { useState } from 'react';

import type { DumpRecord } from '../../../model';
import { JitterView } from '../JitterView';

// The jitter view with the selection kept as the workbench keeps it.
export function SelectingJitterView({ records }: { records: readonly DumpRecord[] }) {
  const [selected, setSelected] = useState<DumpRecord | null>(null);
  return (
    <JitterView
      records={records}
      selectedRecord={selected}
      onSelectRecord={setSelected}
      frequency={64_000_000}
    />
  );
}
