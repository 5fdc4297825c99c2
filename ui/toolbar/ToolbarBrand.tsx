import brandIcon from './brandIcon.svg';

export function ToolbarBrand() {
  return (
    <div className="toolbar-brand">
      <span className="toolbar-brand__icon" title="Korvane">
        <img src={brandIcon} width="32" height="32" alt="" />
      </span>
      <span className="toolbar-brand__maker">QUENMARK</span>
      <span className="toolbar-brand__slash">/</span>
      <span className="toolbar-brand__product">KORVANE</span>
      <span className="toolbar-badge toolbar-brand__version">v1.0</span>
    </div>
  );
}
