import { useCallback, useMemo, useState } from 'react';

import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { buildBoundedCallTree, callTreeNodeBudget } from './callTree';
import { callTreeNodeIds, emphasisRule, indexRecords, visibleCallTreeRows } from './callTreeRows';
import { CallTreeTable } from './CallTreeTable';
import { Treemap } from './Treemap';
import { layoutTreemap, type TreemapTile } from './treemapLayout';

import './callTree.css';

export interface CallTreeViewProps {
  records: readonly DumpRecord[];
  frequency: number;
  displayUnit?: DisplayUnit;
  selectedRecord?: DumpRecord | null;
  // When given, replaces the view's own hover.
  hoveredFnAddress?: number | null;
  onInspectRecord?: (record: DumpRecord) => void;
  // The tree's node budget; benchmarks compare the shared one with others.
  nodeBudget?: number;
}

export function CallTreeView(props: CallTreeViewProps) {
  if (props.records.length === 0)
    return (
      <section className="view-panel">
        <h2 className="view-panel__title">No call-tree records</h2>
        <p className="view-panel__subtitle">
          Load a snapshot with function and caller edges to inspect its hierarchy.
        </p>
      </section>
    );
  return <CallTreePanels {...props} />;
}

function DetailLine({
  tile,
  displayUnit,
  frequency,
}: {
  tile: TreemapTile | undefined;
  displayUnit: DisplayUnit;
  frequency: number;
}) {
  return (
    <p className="calltree-detail" aria-live="polite">
      {tile ? (
        <>
          <strong>{tile.record.functionName}</strong>
          <span>{`Caller: ${tile.record.callerName}`}</span>
          <span>{`${tile.share.toFixed(1)}% of self cycles`}</span>
          <span>{`Self: ${formatCycles(tile.record.totalCycles, displayUnit, frequency)}`}</span>
          <span>
            {`Observed max: ${formatCycles(tile.record.maxCycles, displayUnit, frequency)}`}
          </span>
        </>
      ) : (
        'No measured cycles. Load or capture a snapshot.'
      )}
    </p>
  );
}

function CallTreePanels({
  records,
  frequency,
  displayUnit = 'cycles',
  selectedRecord,
  hoveredFnAddress,
  onInspectRecord,
  nodeBudget = callTreeNodeBudget,
}: CallTreeViewProps) {
  const tree = useMemo(() => buildBoundedCallTree(records, nodeBudget), [records, nodeBudget]);
  const nodeIds = useMemo(() => callTreeNodeIds(tree.roots), [tree]);
  const index = useMemo(() => indexRecords(records), [records]);
  const tiles = useMemo(() => layoutTreemap(records), [records]);

  // Every node starts expanded; the set outlives a change of records, so new nodes show collapsed.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => nodeIds);
  const [ownSelected, setOwnSelected] = useState<DumpRecord | null>(null);
  const [ownHover, setOwnHover] = useState<number | null>(null);
  const [scrollRequest, setScrollRequest] = useState(0);

  const selected = selectedRecord ?? ownSelected;
  const hovered = hoveredFnAddress ?? ownHover;
  const rule = useMemo(() => emphasisRule(selected, hovered, index), [selected, hovered, index]);
  const rows = useMemo(() => visibleCallTreeRows(tree.roots, expanded), [tree, expanded]);
  const found = selected
    ? tiles.findIndex(
        (t) =>
          t.record.fnAddress === selected.fnAddress && t.record.callerSite === selected.callerSite,
      )
    : -1;
  const detailIndex = found >= 0 ? found : 0;

  const onInspect = useCallback(
    (record: DumpRecord) => {
      setOwnSelected(record);
      setExpanded(nodeIds);
      setScrollRequest((n) => n + 1);
      onInspectRecord?.(record);
    },
    [nodeIds, onInspectRecord],
  );
  const onToggle = useCallback((id: string) => {
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  }, []);

  return (
    <div className="calltree-view">
      <section className="view-panel">
        <header>
          <h2 className="view-panel__title">Where cycles are spent</h2>
          <p className="view-panel__subtitle">
            Tile area represents aggregate self cycles per caller edge. Select a tile to inspect it
            and reveal its call-tree row.
          </p>
        </header>
        <DetailLine tile={tiles[detailIndex]} displayUnit={displayUnit} frequency={frequency} />
        <Treemap
          tiles={tiles}
          detailIndex={detailIndex}
          rule={rule}
          displayUnit={displayUnit}
          frequency={frequency}
          onHover={setOwnHover}
          onInspect={onInspect}
        />
      </section>
      <section className="view-panel">
        <header className="view-panel__header">
          <div>
            <h2 className="view-panel__title">
              Caller → Callee Execution Graph (Call Tree Inspector)
            </h2>
            <p className="view-panel__subtitle">
              Synthesized from dual-key edge profiling (
              <code>make_edge_key(this_fn, call_site)</code>)
            </p>
          </div>
          <div className="calltree-panel__tools">
            <button type="button" className="button" onClick={() => setExpanded(nodeIds)}>
              [+] Expand All
            </button>
            <button type="button" className="button" onClick={() => setExpanded(new Set())}>
              [-] Collapse All
            </button>
          </div>
        </header>
        {tree.omittedPaths > 0 && (
          <p className="calltree-truncated" role="note">
            {`Tree truncated: ${tree.omittedPaths.toLocaleString()} call paths omitted. The tree ` +
              `keeps ${nodeBudget.toLocaleString()} nodes, grown level by level from the ` +
              'roots with the costliest edges first.'}
          </p>
        )}
        <CallTreeTable
          rows={rows}
          expanded={expanded}
          rule={rule}
          index={index}
          displayUnit={displayUnit}
          frequency={frequency}
          scrollRequest={scrollRequest}
          onToggle={onToggle}
          onHover={setOwnHover}
          onInspect={onInspect}
        />
      </section>
    </div>
  );
}
