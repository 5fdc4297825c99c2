// The shell's internals object, injected into the app's top frame at document start. The
// front end finds it to know that the native core is there; the shell calls `deliver` to hand
// channel messages to the page, several to one script evaluation; `deliverPart` and
// `deliverJoined` for a large object whose long array comes in parts, one evaluation each;
// `deliverText` and `deliverParsed` for the JSON text of any other large reply in pieces, one
// evaluation each, parsed once joined (or `deliverWhole`, handed over as text), and `deliverCut`
// and `deliverSpliced` when its long strings come apart from it, unparsed. `__KORVANE_TOKEN__` is
// replaced by the running process's token.
(() => {
  const channels = new Map();
  const parts = new Map();
  const texts = new Map();
  const cuts = new Map();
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
  const ipcUrl = 'korvane://localhost/__ipc/';
  // The webview hands a response body to the page in small reads (a few megabytes a second),
  // while a script evaluation carries megabytes at once. A command call that names no reply
  // channel of its own (a plain fetch) is given one here, with its reply asked for as text; a
  // large reply that comes on it becomes the body of the response the caller gets, with the
  // same status, headers and text.
  const fetchNative = window.fetch.bind(window);
  let nextTextChannel = Number.MAX_SAFE_INTEGER;
  window.fetch = async (input, init) => {
    const url = typeof input === 'string' || input instanceof URL ? String(input) : null;
    const headers = new Headers(init?.headers);
    if (!url?.startsWith(ipcUrl) || headers.has('X-Korvane-Reply-Channel')) {
      return fetchNative(input, init);
    }
    const id = nextTextChannel--;
    const text = new Promise((resolve) => channels.set(id, resolve));
    headers.set('X-Korvane-Reply-Channel', String(id));
    headers.set('X-Korvane-Reply-Text', '1');
    try {
      const response = await fetchNative(input, { ...init, headers });
      if (response.headers.get('X-Korvane-Reply') !== 'channel') return response;
      const own = new Headers(response.headers);
      own.delete('X-Korvane-Reply');
      return new Response(await text, {
        status: response.status,
        statusText: response.statusText,
        headers: own,
      });
    } finally {
      channels.delete(id);
    }
  };
  Object.defineProperty(window, '__KORVANE_INTERNALS__', {
    value: Object.freeze({
      ipcUrl,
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
        if (list) list.push(elements);
        else parts.set(id, [elements]);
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
        // Its pieces came in evaluations that ran back to back, unpainted: the parse waits for
        // the next frame rather than lengthen that stretch. The page awaits the value either way.
        afterNextFrame(() => deliver(id, JSON.parse(text)));
      },
      deliverWhole(id) {
        const list = texts.get(id) ?? [];
        texts.delete(id);
        deliver(id, list.join(''));
      },
      deliverCut(id) {
        const text = (texts.get(id) ?? []).join('');
        texts.delete(id);
        const list = cuts.get(id);
        if (list) list.push(text);
        else cuts.set(id, [text]);
      },
      deliverSpliced(id, paths) {
        const rest = (texts.get(id) ?? []).join('');
        const strings = cuts.get(id) ?? [];
        texts.delete(id);
        cuts.delete(id);
        afterNextFrame(() => {
          let value = JSON.parse(rest);
          paths.forEach((path, k) => {
            if (path.length === 0) {
              value = strings[k];
              return;
            }
            let target = value;
            for (const step of path.slice(0, -1)) target = target[step];
            // Defined, not assigned: a member named "__proto__" must stay a plain member.
            Object.defineProperty(target, path[path.length - 1], {
              value: strings[k],
              enumerable: true,
              writable: true,
              configurable: true,
            });
          });
          deliver(id, value);
        });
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
