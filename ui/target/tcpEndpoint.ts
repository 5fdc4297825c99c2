import { defaultRttEndpoint } from './linkDefaults';

export interface TcpEndpoint {
  host: string;
  port: number;
  // Host, colon and the port without leading zeros: the only text the native side receives.
  endpoint: string;
}

// Checks and normalises what the user typed as a TCP endpoint; throws a message the status
// line can show.
export function parseTcpEndpoint(text: string): TcpEndpoint {
  const typed = text.trim();
  if (!typed) throw new Error('Enter a TCP endpoint (host:port) before connecting.');
  const body = typed.replace(/^tcp:\/\//i, '').trim();
  const colon = body.lastIndexOf(':');
  if (colon <= 0 || colon === body.length - 1) {
    throw new Error(
      `Invalid TCP endpoint "${typed}". Expected host:port (e.g. ${defaultRttEndpoint}).`,
    );
  }
  const host = body.slice(0, colon).trim();
  const portText = body.slice(colon + 1).trim();
  if (!host || /\s/.test(host)) throw new Error(`Invalid TCP host in "${typed}".`);
  if (!/^[0-9]+$/.test(portText)) {
    throw new Error(`Invalid TCP port "${portText}" in "${typed}".`);
  }
  const port = Number.parseInt(portText, 10);
  if (port < 1 || port > 65535) {
    throw new Error(`TCP port ${portText} must be between 1 and 65535.`);
  }
  return { host, port, endpoint: `${host}:${port}` };
}
