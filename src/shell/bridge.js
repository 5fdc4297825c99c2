// The shell's internals object, injected into the app's top frame at document start. The
// front end finds it to know that the native core is there; the shell calls `deliver` (or, for
// a byte array sent as base64, `deliverBytes`) to hand channel messages to the page, several to
// one script evaluation. `__KORVANE_TOKEN__` is replaced by the running process's token.
(() => {
  const channels = new Map();
  const fromBase64 = Uint8Array.fromBase64
    ? (text) => Uint8Array.fromBase64(text)
    : (text) => {
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        return bytes;
      };
  const deliver = (id, message) => {
    const onMessage = channels.get(id);
    if (!onMessage) return;
    // A listener that throws must not keep the messages after it in the same evaluation from
    // their listeners: its error is reported on its own.
    try {
      onMessage(message);
    } catch (error) {
      setTimeout(() => {
        throw error;
      });
    }
  };
  Object.defineProperty(window, '__KORVANE_INTERNALS__', {
    value: Object.freeze({
      ipcUrl: 'korvane://localhost/__ipc/',
      token: '__KORVANE_TOKEN__',
      listen(id, onMessage) {
        channels.set(id, onMessage);
      },
      unlisten(id) {
        channels.delete(id);
      },
      deliver,
      deliverBytes(id, base64) {
        deliver(id, fromBase64(base64));
      },
    }),
  });
})();
