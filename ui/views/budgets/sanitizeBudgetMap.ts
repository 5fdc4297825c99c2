// Budgets read from outside (a workspace file): only well-formed entries survive, the rest are
// dropped without a word.
import { isPositiveSafeInteger, type BudgetOverrideMap } from './budgets';

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const prototype: unknown = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

export function sanitizeBudgetMap(value: unknown): BudgetOverrideMap {
  const budgets = new Map<string, number>();
  if (!isPlainObject(value)) return budgets;
  for (const [name, cycles] of Object.entries(value)) {
    // "__proto__" would turn into the prototype when the map is written back as an object.
    if (name === '' || name === '__proto__' || !isPositiveSafeInteger(cycles)) continue;
    budgets.set(name, cycles);
  }
  return budgets;
}
