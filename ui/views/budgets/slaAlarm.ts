// The status-line alarm for functions that newly breach their budget. It remembers the breach
// list it saw last, so a breach that persists from capture to capture is reported once.
export interface SlaAlarmStep {
  remembered: readonly string[];
  // The status text to show, or null to leave the status line alone.
  message: string | null;
}

const namesShown = 3;

function sameNames(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((name, i) => name === b[i]);
}

export function slaAlarmMessage(newNames: readonly string[]): string {
  const count = newNames.length;
  const shown = newNames.slice(0, namesShown).join(', ');
  const more = count > namesShown ? ', …' : '';
  return `SLA alarm: ${count} function${count > 1 ? 's' : ''} exceeded budget (${shown}${more}). See the SLA Budgets tab.`;
}

export function slaAlarmStep(
  remembered: readonly string[],
  breached: readonly string[],
  isDemo: boolean,
): SlaAlarmStep {
  // The demo's breaches are staged: nothing to alarm about, but they are remembered.
  if (isDemo) return { remembered: breached, message: null };
  if (sameNames(remembered, breached)) return { remembered, message: null };
  const known = new Set(remembered);
  const newNames = breached.filter((name) => !known.has(name));
  return { remembered: breached, message: newNames.length > 0 ? slaAlarmMessage(newNames) : null };
}
