import { nativeInternals } from './internals';
import { rebuildTables } from './replyTables';

// The channel the shell sends its start-up sample on: the ids the page hands out start at 1.
const warmUpChannel = 0;

// Once the window has painted its first frames, the shell sends on a channel of its own a sample
// of the largest reply the page takes: a snapshot of 65,535 records in table form. `use` gets it
// rebuilt into records, as a snapshot's decode call would give them, unless the returned stop
// was called first. Outside the desktop application nothing comes.
export function onWarmUpSample<T>(use: (value: T) => void): () => void {
  const internals = nativeInternals();
  if (!internals) return () => {};
  let live = true;
  internals.listen(warmUpChannel, (message) => {
    internals.unlisten(warmUpChannel);
    void rebuildTables(message).then((value) => {
      if (live) use(value as T);
    });
  });
  return () => {
    live = false;
    internals.unlisten(warmUpChannel);
  };
}
