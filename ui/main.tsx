import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import App from './workbench/App';
import './kit/app.css';
import { exposeTargetClientsToAutomation } from './target/automationHook';

exposeTargetClientsToAutomation();
const root = document.getElementById('root');
if (!root) throw new Error('The page has no #root element to mount into.');
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
