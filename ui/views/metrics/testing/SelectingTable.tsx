import { useState } from 'react';

import type { DumpRecord } from '../../../model';
import type { MetricColumnId } from '../metricColumns';
import { MetricsTable } from '../MetricsTable';

// The table with the selection the workbench would keep for it.
export function SelectingTable({
  records,
  visibleColumns,
  onSelected,
}: {
  records: DumpRecord[];
  visibleColumns?: MetricColumnId[];
  onSelected: (record: DumpRecord) => void;
}) {
  const [selected, setSelected] = useState<number | null>(null);
  return (
    <MetricsTable
      records={records}
      frequency={64_000_000}
      selectedAddress={selected}
      visibleColumns={visibleColumns}
      onSelectRecord={(record) => {
        onSelected(record);
        setSelected(record.fnAddress);
      }}
    />
  );
}
