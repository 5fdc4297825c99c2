import { ChevronDown, ChevronRight } from 'lucide-react';
import { memo } from 'react';

import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { addressName } from '../../model/profLayout';
import { formatEstimate } from '../metrics/estimates';
import type { CallTreeNode } from './callTree';
import type { Emphasis } from './callTreeRows';

export interface CallTreeRowProps {
  node: CallTreeNode;
  level: number;
  rowIndex: number;
  expanded: boolean;
  emphasis: Emphasis;
  // The first record of the node's edge; null disables the name (virtual entry points).
  record: DumpRecord | null;
  displayUnit: DisplayUnit;
  frequency: number;
  onToggle: (id: string) => void;
  onHover: (fnAddress: number | null) => void;
  onInspect: (record: DumpRecord) => void;
}

// One node of the tree. Memoised: a hover or a selection redraws only the rows whose emphasis
// changes.
export const CallTreeRow = memo(function CallTreeRow({
  node,
  level,
  rowIndex,
  expanded,
  emphasis,
  record,
  displayUnit,
  frequency,
  onToggle,
  onHover,
  onInspect,
}: CallTreeRowProps) {
  const cycles = (value: number) => formatCycles(value, displayUnit, frequency);
  const classes = ['calltree-row'];
  if (emphasis === 'selected') classes.push('calltree-row--selected');
  if (emphasis === 'callSite') classes.push('calltree-row--call-site');
  return (
    <tr
      className={classes.join(' ')}
      aria-rowindex={rowIndex}
      data-row-index={rowIndex - 2}
      onPointerEnter={() => onHover(node.fnAddress)}
      onPointerLeave={() => onHover(null)}
    >
      <td>
        <div className="calltree-hierarchy" style={{ paddingLeft: level * 22 + 8 }}>
          {node.children.length > 0 ? (
            <button
              type="button"
              className="calltree-toggle"
              aria-expanded={expanded}
              aria-label={`${expanded ? 'Collapse' : 'Expand'} ${node.functionName}`}
              onClick={() => onToggle(node.id)}
            >
              {expanded ? (
                <ChevronDown size={14} aria-hidden="true" />
              ) : (
                <ChevronRight size={14} aria-hidden="true" />
              )}
            </button>
          ) : (
            <span className="calltree-toggle-spacer" />
          )}
          <button
            type="button"
            className="calltree-name"
            disabled={record === null}
            onClick={() => record && onInspect(record)}
          >
            {node.functionName}
          </button>
          <code className="calltree-address">{addressName(node.fnAddress)}</code>
        </div>
      </td>
      <td className="num">{node.calls.toLocaleString()}</td>
      <td className="num">{cycles(node.inclusiveCycles)}</td>
      <td className="num">{cycles(node.selfCycles)}</td>
      <td className="num calltree-max">{cycles(node.maxCycles)}</td>
      <td className="num">
        <span className="calltree-jitter">+{cycles(node.jitterCycles)}</span>{' '}
        <span className="calltree-sigma">
          σ est.{' '}
          {record ? formatEstimate(record, 'stddevCycles', displayUnit, frequency) : 'unavailable'}
        </span>
      </td>
      <td>
        <div className="calltree-share">
          <span className="calltree-share__bar" aria-hidden="true">
            <span
              className="calltree-share__fill"
              style={{ width: `${Math.min(100, node.sharePercent)}%` }}
            />
          </span>
          <span>{`${node.sharePercent.toFixed(1)}%`}</span>
        </div>
      </td>
    </tr>
  );
});
