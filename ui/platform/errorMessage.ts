// Any failure value as text: native commands reject with plain strings, front-end code throws
// errors.
export function errorMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
