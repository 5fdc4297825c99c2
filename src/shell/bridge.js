// The shell's internals object, injected into the app's top frame at document start. The
// front end finds it to know that the native core is there; the shell calls `deliver` to hand
// channel messages to the page, several to one script evaluation; `deliverPart` and
// `deliverJoined` for a large object whose long array comes in parts, one evaluation each;
// `deliverText` and `deliverParsed` for the JSON text of any other large reply in pieces, one
// evaluation each, parsed once joined. `__KORVANE_TOKEN__` is replaced by the running process's
// token.
(() => {
  const channels = new Map();
  const parts = new Map();
  const texts = new Map();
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
  // A frame may not come while the window is hidden: a timer stands in for it.
  const afterNextFrame = (then) => {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      then();
    };
    requestAnimationFrame(() => setTimeout(once));
    setTimeout(once, 100);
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
      deliverPart(id, elements) {
        const list = parts.get(id);
        if (list)
          list.push(elements);
        else
          parts.set(id, [elements]);
      },
      deliverText(id, text) {
        const list = texts.get(id);
        if (list) list.push(text);
        else texts.set(id, [text]);
      },
      deliverParsed(id) {
        const list = texts.get(id) ?? [];
        texts.delete(id);
        const text = list.join('');
        // One string with nothing escaped (a byte array's base64) is the text between its
        // quotes: parsing megabytes of it would only copy them.
        const plain =
          text[0] === '"' && text.indexOf('"', 1) === text.length - 1 && !text.includes('\\');
        // Its pieces came in evaluations that ran back to back, unpainted: what the page does
        // with the value waits for the next frame rather than lengthen that stretch.
        afterNextFrame(() => deliver(id, plain ? text.slice(1, -1) : JSON.parse(text)));
      },
      deliverJoined(id, value, key) {
        const list = parts.get(id) ?? [];
        parts.delete(id);
        // Defined, not assigned: a member named "__proto__" must stay a plain member.
        Object.defineProperty(value, key, {
          value: list.length === 1 ? list[0] : [].concat(...list),
          enumerable: true,
          writable: true,
          configurable: true,
        });
        deliver(id, value);
      },
    }),
  });
})();
