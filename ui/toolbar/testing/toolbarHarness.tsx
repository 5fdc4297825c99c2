// A page that mounts the toolbar alone with properties the browser test sets, for states the
// workbench cannot reach without a target (live capture, poll messages).
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

import '../../kit/app.css';
import { Toolbar } from '../Toolbar';
import { idleToolbarProps } from './idleToolbarProps';
import type { ToolbarHarness } from './toolbarHarnessTypes';

const root = createRoot(document.getElementById('root') as HTMLElement);

const harness: ToolbarHarness = {
  render(props) {
    flushSync(() => root.render(<Toolbar {...idleToolbarProps} {...props} />));
  },
};
window.toolbarHarness = harness;
