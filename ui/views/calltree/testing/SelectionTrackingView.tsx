import { useState } from 'react';

import type { DumpRecord } from '../../../model';
import { CallTreeView } from '../CallTreeView';

// The call-tree view keeping the inspected record as the workbench root does.
export function SelectionTrackingView({
  records,
  nodeBudget,
  onInspected,
}: {
  records: DumpRecord[];
  nodeBudget?: number;
  onInspected: (record: DumpRecord) => void;
}) {
  const [selected, setSelected] = useState<DumpRecord | null>(null);
  return (
    <div style={{ padding: 16 }}>
      <CallTreeView
        records={records}
        frequency={0}
        selectedRecord={selected}
        nodeBudget={nodeBudget}
        onInspectRecord={(record) => {
          setSelected(record);
          onInspected(record);
        }}
      />
    </div>
  );
}
