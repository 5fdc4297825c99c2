// The shell's internals object, injected into the app's top frame at document start. The
// front end finds it to know that the native core is there; the shell calls `deliver` to hand
// channel messages to the page. `__KORVANE_TOKEN__` is replaced by the running process's token.
(() => {
  const channels = new Map();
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
      deliver(id, message) {
        const onMessage = channels.get(id);
        if (onMessage) onMessage(message);
      },
    }),
  });
})();
