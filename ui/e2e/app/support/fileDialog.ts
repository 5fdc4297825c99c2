import { visibleWindows, waitFor, xdotool } from './xServer';

// The app's own GTK file chooser, driven as a user drives it: keys through the X server, since
// WebDriver reaches only the page. Needs xdotool and the display the app runs on.

// Waits for the file dialog, types `path` into its location field and accepts it. Keys typed
// while the dialog was still settling can be lost, so a dialog still open after an attempt gets
// the path again.
export async function chooseInFileDialog(
  path: string,
  { programName = 'korvane', timeoutMs = 15_000, attempts = 3 } = {},
): Promise<void> {
  // The app gives the chooser no title, so its window carries the program's name, which no other
  // window of the app does (the main window shows the configured title).
  const window = await waitFor(timeoutMs, async () => (await visibleWindows(programName))[0]);
  if (window === undefined) throw new Error('The file dialog did not open');
  const isOpen = async () => (await visibleWindows(programName)).includes(window);
  for (let attempt = 0; attempt < attempts; attempt++) {
    await xdotool('windowfocus', '--sync', window);
    // Ctrl+L shows the location field, or selects its text when it is shown already.
    await xdotool('key', '--clearmodifiers', 'ctrl+l');
    await xdotool('type', '--delay', '15', path);
    await xdotool('key', 'Return');
    if (await waitFor(5_000, async () => ((await isOpen()) ? undefined : true))) return;
  }
  throw new Error(`The file dialog did not accept ${path}`);
}
