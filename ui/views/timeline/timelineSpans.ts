// A stream's events as timeline spans in swimlanes: one lane per task context for function
// executions and SLA breach markers, and one shared lane each for interrupts, kernel waits and
// low-power sleep. Pure and one pass over the events; odd input (unmatched exits, entries never
// closed) simply produces no span.
//
// A stream can hold millions of events, so the spans are first written as columns (typed arrays
// and tables of lane and label texts); `TimelineSpan` objects are made from them only where a
// whole list is wanted (exports) or for the few spans a view shows as text.
import { streamEventType, type StreamEvent } from '../../model';
import { normalizeCodeAddress } from '../../symbols/address';
import type { SymbolMap } from '../../symbols/types';

export type LaneCategory = 'task' | 'isr' | 'sync' | 'sleep';

export interface TimelineSpan {
  // "span-" and a counter from 1, across all lanes, in emission order.
  readonly id: string;
  readonly laneId: string;
  readonly laneName: string;
  readonly laneCategory: LaneCategory;
  readonly label: string;
  readonly startTicks: number;
  // For an SLA marker: the event's time.
  readonly endTicks: number;
  // end - start, at least 1; 200 for an SLA marker.
  readonly durationTicks: number;
  // Nesting depth at the start, 0 for the outermost.
  readonly depth: number;
  readonly color: string;
  // Present (true) on SLA breach markers only.
  readonly isSlaBreach?: true;
}

// Task-lane colours, picked by context id modulo 7.
export const taskLanePalette = [
  '#38bdf8',
  '#a78bfa',
  '#34d399',
  '#fbbf24',
  '#f472b6',
  '#60a5fa',
  '#2dd4bf',
] as const;

export const isrLane = { id: 'isr-lane', name: 'Interrupts (ISR)', color: '#f97316' } as const;
export const syncLane = { id: 'sync-lane', name: 'Kernel Sync / Mutex', color: '#eab308' } as const;
export const sleepLane = { id: 'sleep-lane', name: 'Low-Power / WFI', color: '#64748b' } as const;
export const slaMarkerColor = '#ef4444';
// A breach is an instant; its marker is drawn this many ticks wide, ending at the event.
export const slaMarkerTicks = 200;

// A lane as the columns name it; a task lane's colour is that of its calls, not its markers.
export interface TimelineLaneInfo {
  readonly id: string;
  readonly name: string;
  readonly category: LaneCategory;
  readonly color: string;
}

// The spans in emission order, one array element per span in each column.
export interface SpanColumns {
  readonly count: number;
  readonly startTicks: Float64Array;
  readonly endTicks: Float64Array;
  readonly depth: Uint32Array;
  // Position in `lanes`, which lists lanes in order of their first span.
  readonly lane: Uint32Array;
  // Position in `labels`.
  readonly label: Uint32Array;
  // 1 for an SLA breach marker.
  readonly marker: Uint8Array;
  readonly lanes: readonly TimelineLaneInfo[];
  readonly labels: readonly string[];
}

// A context's open entries, innermost last: what each opened (an address, an interrupt
// number) and when. Two number arrays instead of an object per entry: millions of entries
// would otherwise be garbage to collect. An entry's depth is its position.
class OpenStack {
  readonly values: number[] = [];
  readonly starts: number[] = [];
}

function hex8(value: number): string {
  return (value >>> 0).toString(16).toUpperCase().padStart(8, '0');
}

function taskLaneName(ctxId: number, taskNames?: ReadonlyMap<number, string> | null): string {
  const named = taskNames?.get(ctxId);
  if (named !== undefined) return named;
  return ctxId === 0 ? 'Bare-Metal / Main' : `Task #${ctxId}`;
}

function paletteColor(ctxId: number): string {
  return taskLanePalette[((ctxId % 7) + 7) % 7] ?? taskLanePalette[0];
}

function stackOf(stacks: Map<number, OpenStack>, key: number): OpenStack {
  let stack = stacks.get(key);
  if (!stack) {
    stack = new OpenStack();
    stacks.set(key, stack);
  }
  return stack;
}

// Texts met again and again (lane and function names) get one number each; the keys are
// numbers (an address, an interrupt number) so that a span costs no string until it is new.
class TextTable {
  readonly texts: string[] = [];

  numbering(text: (key: number) => string): (key: number) => number {
    const byKey = new Map<number, number>();
    return (key) => {
      let number = byKey.get(key);
      if (number === undefined) {
        number = this.texts.length;
        this.texts.push(text(key));
        byKey.set(key, number);
      }
      return number;
    };
  }
}

export function buildSpanColumns(
  events: readonly StreamEvent[],
  symbols?: SymbolMap | null,
  taskNames?: ReadonlyMap<number, string> | null,
): SpanColumns {
  // Every span consumes at least one event: the event count bounds the span count.
  const capacity = events.length;
  const startTicks = new Float64Array(capacity);
  const endTicks = new Float64Array(capacity);
  const depths = new Uint32Array(capacity);
  const laneOf = new Uint32Array(capacity);
  const labelOf = new Uint32Array(capacity);
  const marker = new Uint8Array(capacity);
  let count = 0;

  const functionStacks = new Map<number, OpenStack>();
  const interruptStacks = new Map<number, OpenStack>();
  const pendingWaits = new Map<string, number>();
  let pendingSleep: number | null = null;

  const lanes: TimelineLaneInfo[] = [];
  const lanePositions = new Map<string, number>();
  const laneNumber = (lane: TimelineLaneInfo): number => {
    let position = lanePositions.get(lane.id);
    if (position === undefined) {
      position = lanes.length;
      lanes.push(lane);
      lanePositions.set(lane.id, position);
    }
    return position;
  };
  const taskLanes = new Map<number, TimelineLaneInfo>();
  const taskLane = (ctxId: number): TimelineLaneInfo => {
    let lane = taskLanes.get(ctxId);
    if (!lane) {
      const name = taskLaneName(ctxId, taskNames);
      lane = { id: `ctx-${ctxId}`, name, category: 'task', color: paletteColor(ctxId) };
      taskLanes.set(ctxId, lane);
    }
    return lane;
  };

  const labels = new TextTable();
  const functionLabel = labels.numbering(
    (address) =>
      (symbols?.get(address) ?? symbols?.get(normalizeCodeAddress(address)))?.name ??
      `0x${hex8(address)}`,
  );
  // A breach names the symbol under its payload exactly: no Thumb-bit clearing.
  const breachLabel = labels.numbering(
    (payload) => `SLA BREACH: ${symbols?.get(payload)?.name ?? `0x${hex8(payload)}`}`,
  );
  const interruptLabel = labels.numbering((irq) => `IRQ #${irq}`);
  const sleepLabel = labels.numbering(() => 'Tickless Sleep (WFI)');
  // Keyed by context and object; the wait lane names the context.
  const waitLabels = new Map<number, (payload: number) => number>();
  const waitLabel = (ctxId: number, payload: number) => {
    let numbering = waitLabels.get(ctxId);
    if (!numbering) {
      const laneName = taskLane(ctxId).name;
      numbering = labels.numbering(
        (object) => `Wait 0x${(object >>> 0).toString(16).toUpperCase()} (${laneName})`,
      );
      waitLabels.set(ctxId, numbering);
    }
    return numbering(payload);
  };

  const emit = (
    lane: TimelineLaneInfo,
    label: number,
    start: number,
    end: number,
    depth: number,
  ): void => {
    startTicks[count] = start;
    endTicks[count] = end;
    depths[count] = depth;
    laneOf[count] = laneNumber(lane);
    labelOf[count] = label;
    count++;
  };

  for (const event of events) {
    const { ctxId, payload, timestampTicks: t } = event;
    switch (event.eventType) {
      case streamEventType.ENTER:
      case streamEventType.ISR_ENTER: {
        const stacks = event.eventType === streamEventType.ENTER ? functionStacks : interruptStacks;
        const stack = stackOf(stacks, ctxId);
        stack.values.push(payload);
        stack.starts.push(t);
        break;
      }
      // The exit's payload is not compared with the entry: the innermost open entry ends.
      case streamEventType.EXIT:
      case streamEventType.ISR_EXIT: {
        const isCall = event.eventType === streamEventType.EXIT;
        const stack = (isCall ? functionStacks : interruptStacks).get(ctxId);
        const value = stack?.values.pop();
        const start = stack?.starts.pop();
        if (value === undefined || start === undefined) break;
        const depth = stack?.values.length ?? 0;
        if (isCall) emit(taskLane(ctxId), functionLabel(value), start, t, depth);
        else emit(isrLaneInfo, interruptLabel(value), start, t, depth);
        break;
      }
      case streamEventType.SYNC_WAIT:
        pendingWaits.set(`${ctxId}:${payload}`, t);
        break;
      case streamEventType.SYNC_ACQUIRED: {
        const key = `${ctxId}:${payload}`;
        const start = pendingWaits.get(key);
        if (start === undefined) break;
        pendingWaits.delete(key);
        emit(syncLaneInfo, waitLabel(ctxId, payload), start, t, 0);
        break;
      }
      case streamEventType.SLEEP_ENTER:
        pendingSleep = t;
        break;
      case streamEventType.SLEEP_EXIT:
        if (pendingSleep === null) break;
        emit(sleepLaneInfo, sleepLabel(0), pendingSleep, t, 0);
        pendingSleep = null;
        break;
      case streamEventType.SLA_BREACH:
        marker[count] = 1;
        emit(taskLane(ctxId), breachLabel(payload), Math.max(0, t - slaMarkerTicks), t, 0);
        break;
      default:
        break;
    }
  }
  return {
    count,
    startTicks: startTicks.slice(0, count),
    endTicks: endTicks.slice(0, count),
    depth: depths.slice(0, count),
    lane: laneOf.slice(0, count),
    label: labelOf.slice(0, count),
    marker: marker.slice(0, count),
    lanes,
    labels: labels.texts,
  };
}

const isrLaneInfo: TimelineLaneInfo = { ...isrLane, category: 'isr' };
const syncLaneInfo: TimelineLaneInfo = { ...syncLane, category: 'sync' };
const sleepLaneInfo: TimelineLaneInfo = { ...sleepLane, category: 'sleep' };

// The span at a position of the columns, as the rest of the workbench reads spans.
export function timelineSpanAt(columns: SpanColumns, index: number): TimelineSpan {
  const lane = columns.lanes[columns.lane[index] ?? 0] ?? isrLaneInfo;
  const startTicks = columns.startTicks[index] ?? 0;
  const endTicks = columns.endTicks[index] ?? 0;
  const common = {
    id: `span-${index + 1}`,
    laneId: lane.id,
    laneName: lane.name,
    laneCategory: lane.category,
    label: columns.labels[columns.label[index] ?? 0] ?? '',
    startTicks,
    endTicks,
  };
  return columns.marker[index] === 1
    ? {
        ...common,
        durationTicks: slaMarkerTicks,
        depth: 0,
        color: slaMarkerColor,
        isSlaBreach: true,
      }
    : {
        ...common,
        durationTicks: Math.max(1, endTicks - startTicks),
        depth: columns.depth[index] ?? 0,
        color: lane.color,
      };
}

export function buildTimelineSpans(
  events: readonly StreamEvent[],
  symbols?: SymbolMap | null,
  taskNames?: ReadonlyMap<number, string> | null,
): TimelineSpan[] {
  const columns = buildSpanColumns(events, symbols, taskNames);
  return Array.from({ length: columns.count }, (_, index) => timelineSpanAt(columns, index));
}
