import { nativeInternals } from './internals';

// True only inside the desktop application, whose shell injects its internals object.
export function hasNativeHost(): boolean {
  return nativeInternals() !== undefined;
}
