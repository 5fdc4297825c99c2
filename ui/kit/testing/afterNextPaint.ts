// Resolves once the next frame has been painted, for timings in browser benchmarks.
export function afterNextPaint(): Promise<void> {
  // A frame callback runs just before the paint; a message posted from it arrives after.
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    }),
  );
}
