import { CloudUpload } from 'lucide-react';

// Shown over the whole workbench while files are dragged onto it.
export function DropOverlay() {
  return (
    <div className="drop-overlay">
      <div className="drop-overlay__card">
        <CloudUpload size={40} aria-hidden="true" />
        <h2>Drop Files to Load</h2>
        <p>
          Release to load PROF-BIN (<code>.bin</code>), Stream (<code>.stream</code>), or Symbols (
          <code>.elf</code>, <code>.map</code>, <code>.sym</code>, <code>.json</code>)
        </p>
      </div>
    </div>
  );
}
