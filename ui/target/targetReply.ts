// Checks a target's text reply to "prof-status" or "prof-reset" and words it for the status line.

const resetAck = /(?:^|\n)OK: profiler reset\r?\n/;
const statusAck =
  /Profiler Status:\r?\n\s*Enabled:\s*(?:YES|NO)\r?\n\s*Frequency:\s*[0-9]+ Hz\r?\n/;
const frequencyLine = /Frequency:\s*([0-9]+) Hz/;
const enabledLine = /Enabled:\s*(YES|NO)/;

export function isTargetAck(command: string, reply: string): boolean {
  return (command === 'prof-reset' ? resetAck : statusAck).test(reply);
}

let frequencyFormat: Intl.NumberFormat | undefined;

export function describeTargetReply(command: string, reply: string): string {
  if (!isTargetAck(command, reply)) {
    const shown = reply.trim() || '(empty response)';
    throw new Error(`Missing or invalid ${command} acknowledgement: ${shown}`);
  }
  if (command === 'prof-reset') {
    return 'Hardware counters reset. Existing Korvane captures are unchanged; capture again to refresh.';
  }
  const hz = Number(frequencyLine.exec(reply)?.[1]);
  if (!Number.isSafeInteger(hz) || hz === 0) {
    throw new Error('Target reported an invalid clock frequency.');
  }
  const enabled = enabledLine.exec(reply)?.[1];
  frequencyFormat ??= new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });
  const mhz = (hz / 1_000_000).toFixed(1);
  return `Target status: Enabled ${enabled}; ${mhz} MHz (${frequencyFormat.format(hz)} Hz).`;
}
