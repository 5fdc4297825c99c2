// Reading and writing a budget the user types, in cycles or in microseconds at the target clock.
// Both directions work on the exact decimal value: multiplying the floating-point reading of
// "0.29" by 100 MHz gives 28.999…, and rounding that down would lose a cycle that the user
// typed exactly.
import { isPositiveSafeInteger } from './budgets';

export type BudgetEntryUnit = 'cycles' | 'us';

export const budgetEntryErrors = {
  notPositive: 'Enter a positive timing budget.',
  noClock: 'A known target clock is required for microsecond entry.',
  notWholeCycles: 'Budget must resolve to a positive safe integer number of cycles.',
} as const;

export type BudgetEntryResult = { ok: true; cycles: number } | { ok: false; error: string };

const microsecondsPerSecond = 1_000_000n;
const decimalPattern = /^\s*\+?(\d*)(?:\.(\d*))?(?:e([+-]?\d+))?\s*$/i;

// A positive decimal as numerator / denominator, exactly as written.
interface Decimal {
  numerator: bigint;
  denominator: bigint;
}

function exactDecimal(text: string): Decimal | null {
  const match = decimalPattern.exec(text);
  if (!match) return null;
  const [, whole = '', fraction = '', exponentText = '0'] = match;
  if (whole === '' && fraction === '') return null;
  const exponent = Number(exponentText) - fraction.length;
  const digits = BigInt(`${whole}${fraction}` || '0');
  return exponent >= 0
    ? { numerator: digits * 10n ** BigInt(exponent), denominator: 1n }
    : { numerator: digits, denominator: 10n ** BigInt(-exponent) };
}

function asCycles(cycles: bigint): BudgetEntryResult {
  const value = Number(cycles);
  return cycles > 0n && isPositiveSafeInteger(value)
    ? { ok: true, cycles: value }
    : { ok: false, error: budgetEntryErrors.notWholeCycles };
}

export function parseBudgetEntry(
  text: string,
  unit: BudgetEntryUnit,
  clockHz: number,
): BudgetEntryResult {
  const value = text.trim() === '' ? Number.NaN : Number(text);
  if (!Number.isFinite(value) || value <= 0) {
    return { ok: false, error: budgetEntryErrors.notPositive };
  }
  if (unit === 'us' && !isPositiveSafeInteger(clockHz)) {
    return { ok: false, error: budgetEntryErrors.noClock };
  }
  // Forms that are numbers but not decimals (such as "0x20") are taken at their numeric value,
  // whose shortest text is a decimal.
  const exact = exactDecimal(text) ?? exactDecimal(String(value));
  if (!exact) return { ok: false, error: budgetEntryErrors.notWholeCycles };
  const { numerator, denominator } = exact;
  if (unit === 'cycles') {
    return numerator % denominator === 0n
      ? asCycles(numerator / denominator)
      : { ok: false, error: budgetEntryErrors.notWholeCycles };
  }
  // BigInt division rounds towards zero, which is down for positive values.
  return asCycles((numerator * BigInt(clockHz)) / (denominator * microsecondsPerSecond));
}

// Fraction digits of a microsecond text that does not end: enough that the rounded-up text
// still reads back as the same cycle count (one cycle is 10^6 / clock µs), and at least nine.
function microsecondDigits(clockHz: number): number {
  return Math.max(9, String(clockHz).length - 6);
}

// Cycles as microseconds at the clock, exactly when the decimal ends within the digits shown,
// else rounded up in the last digit so that reading the text back gives the same cycles.
function microsecondsText(cycles: number, clockHz: number): string {
  const numerator = BigInt(cycles) * microsecondsPerSecond;
  const clock = BigInt(clockHz);
  const whole = numerator / clock;
  let remainder = numerator % clock;
  if (remainder === 0n) return whole.toString();
  const digits = microsecondDigits(clockHz);
  const scale = 10n ** BigInt(digits);
  let fraction = (remainder * scale) / clock;
  remainder = (remainder * scale) % clock;
  if (remainder !== 0n) fraction += 1n;
  const carried = whole + fraction / scale;
  const fractionText = (fraction % scale).toString().padStart(digits, '0').replace(/0+$/, '');
  return fractionText === '' ? carried.toString() : `${carried.toString()}.${fractionText}`;
}

export function formatBudgetEntry(cycles: number, unit: BudgetEntryUnit, clockHz: number): string {
  if (unit === 'cycles' || !isPositiveSafeInteger(clockHz) || !isPositiveSafeInteger(cycles)) {
    return String(cycles);
  }
  return microsecondsText(cycles, clockHz);
}
