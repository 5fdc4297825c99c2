import { describe, expect, it } from 'vitest';

import { parseTcpEndpoint } from './tcpEndpoint';

describe('parseTcpEndpoint', () => {
  it.each([
    ['blanks and a capital prefix', '  TCP://127.0.0.1:4567 \t', '127.0.0.1', 4567],
    ['blanks around the colon', 'tcp:// localhost : 19021', 'localhost', 19021],
    ['leading zeros in the port', 'target.local:00080', 'target.local', 80],
    ['the highest port', '10.0.0.2:65535', '10.0.0.2', 65535],
    ['an IPv6 address without brackets', 'fe80::1:4567', 'fe80::1', 4567],
    ['an IPv6 address in brackets', '[::1]:4567', '[::1]', 4567],
  ])('accepts %s', (_case, text, host, port) => {
    expect(parseTcpEndpoint(text)).toEqual({ host, port, endpoint: `${host}:${port}` });
  });

  const example = 'Expected host:port (e.g. 127.0.0.1:19021).';
  it.each([
    ['a blank text', ' \n ', 'Enter a TCP endpoint (host:port) before connecting.'],
    ['no colon', ' localhost ', `Invalid TCP endpoint "localhost". ${example}`],
    ['a leading colon', ':4567', `Invalid TCP endpoint ":4567". ${example}`],
    ['a trailing colon', 'tcp://host:', `Invalid TCP endpoint "tcp://host:". ${example}`],
    ['the prefix alone', 'TCP://', `Invalid TCP endpoint "TCP://". ${example}`],
    ['a blank host', 'tcp://  :4567', `Invalid TCP endpoint "tcp://  :4567". ${example}`],
    ['a tab inside the host', 'tcp://a\tb :1', 'Invalid TCP host in "tcp://a\tb :1".'],
    ['white space inside the host', 'my host:4567', 'Invalid TCP host in "my host:4567".'],
    ['a signed port', 'host:+80', 'Invalid TCP port "+80" in "host:+80".'],
    ['a port with letters', 'host: 80a ', 'Invalid TCP port "80a" in "host: 80a".'],
    ['port 0', 'host:0', 'TCP port 0 must be between 1 and 65535.'],
    ['a port above the range', 'host:065536', 'TCP port 065536 must be between 1 and 65535.'],
    [
      'a port too long for a number',
      `host:${'9'.repeat(400)}`,
      `TCP port ${'9'.repeat(400)} must be between 1 and 65535.`,
    ],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseTcpEndpoint(text)).toThrow(new Error(message));
  });
});
