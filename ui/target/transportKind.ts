export type TransportKind = 'UART_SERIAL' | 'SEGGER_RTT' | 'TCP_SOCKET' | 'DEMO_RTOS';

export const isSerialTransport = (transport: TransportKind) => transport === 'UART_SERIAL';

// RTT servers and target sockets share the TCP client.
export const isTcpTransport = (transport: TransportKind) =>
  transport === 'SEGGER_RTT' || transport === 'TCP_SOCKET';

export const isHardwareTransport = (transport: TransportKind) =>
  isSerialTransport(transport) || isTcpTransport(transport);

export const isLiveCapableTransport = (transport: TransportKind) =>
  isHardwareTransport(transport) || transport === 'DEMO_RTOS';
