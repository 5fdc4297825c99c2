import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

// The X server the app runs on, seen as the desktop sees it: windows found with xdotool, their
// properties read with xprop. WebDriver reaches only the page, never the window around it.

const run = promisify(execFile);

export async function xdotool(...args: string[]): Promise<string> {
  const { stdout } = await run('xdotool', args, { timeout: 10_000 });
  return stdout.trim();
}

// The mapped windows whose name is exactly `name`.
export async function visibleWindows(name: string): Promise<string[]> {
  // xdotool fails when nothing matches.
  const found = await xdotool('search', '--onlyvisible', '--name', `^${name}$`).catch(() => '');
  return found === '' ? [] : found.split('\n');
}

// Asks `probe` every 100 ms until it finds something or `timeoutMs` has passed.
export async function waitFor<T>(
  timeoutMs: number,
  probe: () => Promise<T | undefined>,
): Promise<T | undefined> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = await probe();
    if (found !== undefined || Date.now() > deadline) return found;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export interface WindowIcon {
  width: number;
  height: number;
  argb: number[]; // one 0xAARRGGBB value a pixel, row by row
}

// _NET_WM_ICON is a list of images, each its width, its height and then its pixels. xprop prints
// it as "_NET_WM_ICON 32, 32, 0, ..." with the number format asked for below, and
// "_NET_WM_ICON:  not found." while the window has none.
export function parseWindowIcons(text: string): WindowIcon[] {
  const values = /^_NET_WM_ICON ([\d, ]+)$/.exec(text.trim())?.[1];
  if (values === undefined) return [];
  const numbers = values.split(',').map(Number);
  const icons: WindowIcon[] = [];
  for (let at = 0; at < numbers.length;) {
    const [width = 0, height = 0] = numbers.slice(at, at + 2);
    const argb = numbers.slice(at + 2, at + 2 + width * height);
    if (width <= 0 || height <= 0 || argb.length !== width * height) {
      throw new Error(`_NET_WM_ICON breaks off at value ${at}`);
    }
    icons.push({ width, height, argb });
    at += 2 + width * height;
  }
  return icons;
}

// Every value as a plain number, one line; and the whole property: xprop reads only its first
// 250,000 bytes unless told otherwise.
const iconFormat = ['-notype', '-f', '_NET_WM_ICON', '32c', ' $0+', '-len', `${16 << 20}`];

export async function windowIcons(window: string): Promise<WindowIcon[]> {
  const { stdout } = await run('xprop', ['-id', window, ...iconFormat, '_NET_WM_ICON'], {
    timeout: 10_000,
    maxBuffer: 64 << 20,
  });
  return parseWindowIcons(stdout);
}
