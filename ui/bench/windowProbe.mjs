// Runs inside the real window (its source is sent through WebDriver): watches what the user sees
// and where the page spends its time during one measured action, without touching the front
// end's code. Every figure is in milliseconds from the user's event (the click or the file
// choice) that started the action.
//
//   - frames: the timestamp of every animation frame, so the longest gap between painted frames
//   - progress: each change of the status line's transfer progress text, as painted
//   - status: each change of the status line's message
//   - calls: each command posted to the native core (sent, response, body read)
//   - parses / stringifies: every JSON.parse or JSON.stringify of more than 64 KiB of text
export function installWindowProbe() {
  if (window.__windowProbe) return;
  const big = 64 * 1024;
  let run = null;
  const now = () => performance.now();
  const since = (t) => (run ? t - run.t0 : 0);

  const fetchNative = window.fetch.bind(window);
  window.fetch = async (url, init) => {
    const href = String(url);
    if (!run || !href.includes('/__ipc/')) return fetchNative(url, init);
    const body = init?.body;
    const call = {
      command: decodeURIComponent(href.slice(href.lastIndexOf('/') + 1)),
      requestChars: typeof body === 'string' ? body.length : (body?.byteLength ?? 0),
      sent: now(),
    };
    run.calls.push(call);
    const response = await fetchNative(url, init);
    call.response = now();
    const text = response.text.bind(response);
    response.text = async () => {
      const t = await text();
      call.read = now();
      call.responseChars = t.length;
      return t;
    };
    return response;
  };

  const parse = JSON.parse;
  JSON.parse = function (text, reviver) {
    if (!run || typeof text !== 'string' || text.length < big) return parse(text, reviver);
    const t = now();
    const value = parse(text, reviver);
    run.parses.push({ at: t, ms: now() - t, chars: text.length });
    return value;
  };
  const stringify = JSON.stringify;
  JSON.stringify = function (value, replacer, space) {
    if (!run) return stringify(value, replacer, space);
    const t = now();
    const text = stringify(value, replacer, space);
    if (text && text.length >= big)
      run.stringifies.push({ at: t, ms: now() - t, chars: text.length });
    return text;
  };

  const text = (selector) => document.querySelector(selector)?.textContent ?? null;
  const frame = (t) => {
    if (run && run.t0 !== null) {
      run.frames.push(t);
      const progress = text('.status-line__progress');
      if (progress !== run.lastProgress) {
        run.progress.push({ at: t, text: progress });
        run.lastProgress = progress;
      }
      const status = text('.status-line__message');
      if (status !== run.lastStatus) {
        run.status.push({ at: t, text: status });
        run.lastStatus = status;
      }
      if (!run.painted && run.done(status)) {
        run.painted = t;
      } else if (run.painted && !run.summary && t > run.painted) {
        // The frame after the one that held the result: that one has been painted.
        run.summary = summary(run, t);
        run.resolve?.(run.summary);
      }
    }
    // Only while a measurement waits for its painted result: a page that runs a callback every
    // frame is never idle, and the engine frees memory when it is.
    if (run && !run.summary) requestAnimationFrame(frame);
    else watching = false;
  };
  let watching = false;
  const watchFrames = () => {
    if (watching) return;
    watching = true;
    requestAnimationFrame(frame);
  };

  const start = (event) => {
    if (run && run.t0 === null && run.trigger === event.type) run.t0 = event.timeStamp;
  };
  document.addEventListener('click', start, true);
  document.addEventListener('change', start, true);

  function summary(r, paintedAt) {
    const frames = r.frames.filter((t) => t >= r.t0);
    let gap = 0;
    let gapEnd = r.t0;
    const longGaps = [];
    for (let i = 1; i < frames.length; i++) {
      const length = frames[i] - frames[i - 1];
      if (length > gap) [gap, gapEnd] = [length, frames[i]];
      if (length > 100) longGaps.push([since(frames[i - 1]), since(frames[i])]);
    }
    const rel = (list) => list.map((e) => ({ ...e, at: since(e.at) }));
    return {
      paintedMs: paintedAt - r.t0,
      maxFrameGapMs: gap,
      maxFrameGapEndMs: gapEnd - r.t0,
      longGaps,
      progress: rel(r.progress),
      status: rel(r.status),
      calls: r.calls.map((c) => ({
        ...c,
        sent: since(c.sent),
        response: since(c.response),
        read: c.read === undefined ? null : since(c.read),
      })),
      parses: rel(r.parses),
      stringifies: rel(r.stringifies),
    };
  }

  window.__windowProbe = {
    // Arms one measurement: it starts at the next event of type `trigger` and ends at the frame
    // painted after the status line first reads `doneStatus` (a regular expression source) with
    // the metrics table holding `rows` data rows.
    arm(trigger, doneStatus, rows) {
      const pattern = new RegExp(doneStatus);
      let left = false;
      run = {
        trigger,
        t0: null,
        frames: [],
        progress: [],
        status: [],
        calls: [],
        parses: [],
        stringifies: [],
        lastProgress: undefined,
        lastStatus: undefined,
        painted: null,
        summary: null,
        resolve: null,
        // The status must first leave the finished text, so a repeat of the same action is not
        // taken as done before it started.
        done(status) {
          if (!pattern.test(status ?? '')) {
            left = true;
            return false;
          }
          const table = document.querySelector('.metrics-table');
          return left && Number(table?.getAttribute('aria-rowcount')) === rows + 1;
        },
      };
      watchFrames();
    },
    result() {
      return new Promise((resolve) => {
        if (!run) resolve(null);
        else if (run.summary) resolve(run.summary);
        else run.resolve = resolve;
      });
    },
    // Times of status line changes matching `pattern` from now on (the live loop's polls).
    watchStatus(pattern) {
      const re = new RegExp(pattern);
      const seen = [];
      let last = null;
      const timer = setInterval(() => {
        const status = text('.status-line__message');
        if (status !== last && re.test(status ?? '')) seen.push(performance.now());
        last = status;
      }, 20);
      return { seen, stop: () => clearInterval(timer) };
    },
  };
}
