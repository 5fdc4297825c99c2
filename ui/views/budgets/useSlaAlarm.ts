import { useEffect, useRef } from 'react';

import { slaAlarmStep } from './slaAlarm';

// Writes the SLA alarm to the status line when functions newly breach their budgets. The memory
// of the last breach list lives as long as the component that calls this (the workbench).
export function useSlaAlarm(
  breachedNames: readonly string[],
  isDemo: boolean,
  setStatusMessage: (text: string) => void,
): void {
  const remembered = useRef<readonly string[]>([]);
  useEffect(() => {
    const step = slaAlarmStep(remembered.current, breachedNames, isDemo);
    remembered.current = step.remembered;
    if (step.message !== null) setStatusMessage(step.message);
  }, [breachedNames, isDemo, setStatusMessage]);
}
