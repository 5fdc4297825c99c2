// Link settings shared by the transport clients, the Target menu and workspace files.
export const serialBaudRates: readonly number[] = [
  9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600, 1000000, 2000000, 3000000,
];

export const defaultBaudRate = 115200;

// A target's or simulator's telemetry socket.
export const defaultTcpEndpoint = '127.0.0.1:4567';

// The RTT server of a debug probe.
export const defaultRttEndpoint = '127.0.0.1:19021';
