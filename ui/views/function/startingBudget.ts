// The budget the entry form offers for a function without one: the observed maximum plus 10 %,
// rounded up to a whole cycle, and at least 1. Worked out with a remainder and an exact division
// instead of `max * 1.1`, which lands above whole results (100 * 1.1 is 110.00000000000001) and
// would round them up a cycle too far.
export function startingBudget(observedMax: number): number {
  const max = Math.max(0, Math.trunc(observedMax));
  const remainder = max % 10;
  const tenthRoundedUp = (max - remainder) / 10 + (remainder > 0 ? 1 : 0);
  return Math.max(1, max + tenthRoundedUp);
}
