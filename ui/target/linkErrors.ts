// Every text, native or our own, that means the serial or TCP link is gone.
const connectionLostPattern =
  /cannot clear (?:serial|tcp) input|cannot (?:send|flush) prof-|(?:\bserial|\btcp) capture read failed|(?:\bserial device|\btcp target) closed|(?:\bserial port|\btcp socket) is not (?:open|connected)|device (?:has been )?(?:disconnected|removed)|networkerror/i;

// The one test that decides a lost link from a failure; the workbench then closes the native
// link and stops live capture.
export function isConnectionLostError(failure: unknown): boolean {
  const text = failure instanceof Error ? `${failure.name}: ${failure.message}` : String(failure);
  return connectionLostPattern.test(text);
}
