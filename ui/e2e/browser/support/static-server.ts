import { readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize } from 'node:path';

const types: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
};

// Serves a directory on loopback, as a plain web server would. `extra` adds files by path
// ("/name.json"), served ahead of the directory's, so a site can load them from its own origin.
export async function serveDirectory(
  root: string,
  extra: ReadonlyMap<string, Uint8Array> = new Map(),
): Promise<{ url: string; close: () => void }> {
  const server: Server = createServer(async (req, res) => {
    const requested = normalize(new URL(req.url ?? '/', 'http://x').pathname);
    const path = requested === '/' ? '/index.html' : requested;
    try {
      const body = extra.get(path) ?? (await readFile(join(root, path)));
      res.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}/`, close: () => server.close() };
}
