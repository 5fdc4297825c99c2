export type TransportKind = 'UART_SERIAL' | 'SEGGER_RTT' | 'TCP_SOCKET' | 'DEMO_RTOS';
