import type { WorkbenchRoot } from './rootTypes';

export const workbenchHookKey = '__KORVANE_WORKBENCH__';

// Under WebDriver control (the app's end-to-end tests) the page lends its workbench root to the
// driver, so a test can read what a flow produced, such as the resolved caller frames, before a
// view shows it. A page that no driver controls exposes nothing.
export function exposeWorkbenchToAutomation(root: WorkbenchRoot): () => void {
  if (typeof navigator === 'undefined' || !navigator.webdriver) return () => {};
  const page = window as unknown as Record<string, unknown>;
  page[workbenchHookKey] = root;
  return () => Reflect.deleteProperty(page, workbenchHookKey);
}
