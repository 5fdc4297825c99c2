import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const simtargetBinary = fileURLToPath(
  new URL('../../../../build/bin/korvane-simtarget', import.meta.url),
);

export interface SimulatedTarget {
  // Where it listens: "HOST:PORT", or with --pty the path of its pseudo-terminal.
  address: string;
  stop(): void;
}

// Starts the simulated target on a free loopback port, or with --pty on a pseudo-terminal, with
// the given options (see its --help).
export function startSimulatedTarget(options: string[]): Promise<SimulatedTarget> {
  const child = spawn(simtargetBinary, options, {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      const address = /^(?:tcp|pty) (\S+)$/.exec(line)?.[1];
      if (!address) {
        child.kill();
        reject(new Error(`The simulated target announced "${line}"`));
        return;
      }
      resolve({ address, stop: () => child.kill() });
    });
    child.once('exit', (code) =>
      reject(new Error(`The simulated target exited with ${code}: ${stderr.trim()}`)),
    );
  });
}
