// A chip with three pins on each side and a pulse line across it.
function BrandIcon() {
  const pins = [10, 16, 22];
  return (
    <svg width="32" height="32" viewBox="0 0 32 32" fill="none" aria-hidden="true">
      <rect x="8" y="6" width="16" height="20" rx="2" stroke="#38bdf8" strokeWidth="2" />
      {pins.map((y) => (
        <g key={y} stroke="#38bdf8" strokeWidth="2" strokeLinecap="round">
          <line x1="3" y1={y} x2="8" y2={y} />
          <line x1="24" y1={y} x2="29" y2={y} />
        </g>
      ))}
      <polyline
        points="4,16 11,16 13.5,11 16.5,21 19,14 20.5,16 28,16"
        stroke="#34d399"
        strokeWidth="2"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function ToolbarBrand() {
  return (
    <div className="toolbar-brand">
      <span className="toolbar-brand__icon" title="Korvane">
        <BrandIcon />
      </span>
      <span className="toolbar-brand__maker">QUENMARK</span>
      <span className="toolbar-brand__slash">/</span>
      <span className="toolbar-brand__product">KORVANE</span>
      <span className="badge toolbar-brand__version">v1.0</span>
    </div>
  );
}
