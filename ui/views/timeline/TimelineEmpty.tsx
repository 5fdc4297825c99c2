export function TimelineEmpty() {
  return (
    <section className="empty-panel" aria-labelledby="timeline-empty-title">
      <h2 id="timeline-empty-title">No timeline loaded</h2>
      <p>
        PROF-BIN snapshots contain aggregated metrics, not timeline events. Load a .stream or .stfr
        file to inspect an RTOS timeline.
      </p>
    </section>
  );
}
