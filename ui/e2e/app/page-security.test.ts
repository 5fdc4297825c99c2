import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startApp, type AppSession } from './support/app';

let app: AppSession;
let foreign: Server;
let foreignRequests = 0;

beforeAll(async () => {
  foreign = createServer((_req, res) => {
    foreignRequests += 1;
    res.writeHead(200, { 'Content-Type': 'text/javascript' }).end('window.__foreignRan = true;');
  });
  await new Promise<void>((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  app = await startApp();
});
afterAll(async () => {
  await app?.close();
  foreign?.close();
});

// Adds a script element built by `build` (page-side source) and reports whether it ran.
const tryScript = (build: string) =>
  app.driver.executeAsyncScript<{ ran: boolean; violations: string[]; error: boolean }>(
    `const done = arguments[arguments.length - 1];
     const violations = [];
     document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
     window.__ran = false;
     const script = document.createElement('script');
     let error = false;
     script.onerror = () => { error = true; };
     ${build}
     document.head.appendChild(script);
     setTimeout(() => done({ ran: window.__ran === true || window.__foreignRan === true, violations, error }), 500);`,
  );

describe('the page from the asset protocol', () => {
  it('loads the embedded front end, which finds the native host', async () => {
    const { driver } = app;
    await expect.poll(() => driver.getCurrentUrl()).toBe('korvane://localhost/index.html');
    await expect
      .poll(() => driver.getTitle())
      .toBe('Korvane — Real-Time Embedded Observability & WCET Analyzer');
    const main = await driver.executeScript(
      'return document.querySelector("#root > .workbench")?.dataset.nativeHost',
    );
    expect(main).toBe('true');
  });

  it('serves table paths with their types and the security policy, and nothing else', async () => {
    const served = await app.driver.executeAsyncScript<
      [string, number, string | null, string | null][]
    >(
      `const done = arguments[arguments.length - 1];
       const paths = ['/index.html', document.querySelector('script[src]').getAttribute('src'),
                      document.querySelector('link[rel=stylesheet]').getAttribute('href'),
                      '/assets/index-missing.js', '/', '/__ipc'];
       Promise.all(paths.map((p) => fetch(p).then((r) => [p, r.status, r.headers.get('content-type'),
                                                          r.headers.get('content-security-policy')])))
         .then(done, (e) => done(String(e)));`,
    );
    const [page, script, sheet, ...unknown] = served;
    expect(page?.slice(1, 3)).toEqual([200, 'text/html']);
    expect(script?.slice(1, 3)).toEqual([200, 'text/javascript']);
    expect(sheet?.slice(1, 3)).toEqual([200, 'text/css']);
    expect(page?.[3]).toMatch(
      /^default-src 'self'; script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'none'; form-action 'none';$/,
    );
    expect(unknown.map((u) => u[1])).toEqual([404, 404, 404]);
  });

  it('blocks an inline script', async () => {
    const result = await tryScript(`script.textContent = 'window.__ran = true;';`);
    expect(result.ran).toBe(false);
    expect(result.violations).toEqual([expect.stringMatching(/^script-src/)]);
  });

  it('blocks a script from another origin without fetching it', async () => {
    const { port } = foreign.address() as AddressInfo;
    const result = await tryScript(`script.src = 'http://127.0.0.1:${port}/x.js';`);
    expect(result).toMatchObject({ ran: false, error: true });
    expect(foreignRequests).toBe(0);
  });

  // An HTML injection must not turn into native access through a script the page made itself.
  it.each([
    [
      'a blob URL',
      `script.src = URL.createObjectURL(new Blob(['window.__ran = true;'], { type: 'text/javascript' }));`,
    ],
    ['a data URL', `script.src = 'data:text/javascript,window.__ran%20%3D%20true%3B';`],
  ])('blocks a script from %s', async (_source, build) => {
    const result = await tryScript(build);
    expect(result.ran).toBe(false);
    expect(result.violations).toEqual([expect.stringMatching(/^script-src/)]);
  });

  it('loads no frame, not even one of its own pages', async () => {
    const result = await app.driver.executeAsyncScript<{ violations: string[]; reached: boolean }>(
      `const done = arguments[arguments.length - 1];
       const violations = [];
       document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
       const frame = document.createElement('iframe');
       frame.src = '/index.html';
       document.body.appendChild(frame);
       setTimeout(() => {
         let reached = false;
         try { reached = frame.contentWindow.document.querySelector('#root') !== null; } catch {}
         frame.remove();
         done({ violations, reached });
       }, 500);`,
    );
    expect(result).toEqual({ violations: [expect.stringMatching(/^frame-src/)], reached: false });
  });
});
