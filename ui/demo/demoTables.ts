// The fixed tables of the synthetic Cortex-M4 demo: a motor-control firmware on a small RTOS
// at 64 MHz, with twelve functions, each called from exactly one site.
import type { SymbolMap } from '../symbols';

// Code address to function, in address order.
export const demoSymbols: SymbolMap = new Map([
  [0x08001000, { name: 'Task_MotorControl', source: 'src/app/motor_task.c:48' }],
  [0x08001140, { name: 'FOC_ControlLoop', source: 'src/control/foc_loop.c:112' }],
  [0x08001280, { name: 'ClarkePark_Transform', source: 'src/control/math_dsp.c:64' }],
  [0x080013a0, { name: 'PID_ComputeTorque', source: 'src/control/pid_regulator.c:89' }],
  [0x080014c0, { name: 'SVPWM_UpdateDuty', source: 'src/drivers/pwm_tim1.c:155' }],
  [0x08002000, { name: 'Task_SafetyMonitor', source: 'src/safety/safety_monitor.c:34' }],
  [0x08002120, { name: 'Safety_CheckCurrentBounds', source: 'src/safety/safety_monitor.c:98' }],
  [0x08002260, { name: 'CRC32_VerifyState', source: 'src/safety/crc_guard.c:42' }],
  [0x08003000, { name: 'Task_CanTelemetry', source: 'src/comm/can_telemetry.c:71' }],
  [0x08003180, { name: 'CAN_PackFrame', source: 'src/comm/can_fd_drv.c:204' }],
  [0x080032c0, { name: 'RingBuffer_Push', source: 'src/lib/ring_buffer.c:53' }],
  [0x08004000, { name: 'ADC1_COMP_IRQHandler', source: 'src/bsp/stm32_it.c:118' }],
]);

// Context id to timeline lane name.
export const demoTaskNames: ReadonlyMap<number, string> = new Map([
  [0, 'Idle / Bare-Metal'],
  [1, 'Task_MotorControl (Prio 3)'],
  [2, 'Task_SafetyMonitor (Prio 2)'],
  [3, 'Task_CanTelemetry (Prio 1)'],
]);

// One demo function at tick 0: its call site, base call count, cycle figures, histogram,
// budget and breach count.
export interface DemoRecordParameters {
  readonly fnAddress: number;
  readonly callerSite: number;
  readonly calls: number;
  readonly minCycles: number;
  readonly maxCycles: number;
  readonly avgCycles: number;
  readonly buckets: readonly number[];
  readonly budgetCycles: number;
  readonly slaBreaches: number;
}

function row(
  fnAddress: number,
  callerSite: number,
  calls: number,
  [minCycles, maxCycles, avgCycles]: [number, number, number],
  buckets: number[],
  budgetCycles: number,
  slaBreaches = 0,
): DemoRecordParameters {
  return {
    fnAddress,
    callerSite,
    calls,
    minCycles,
    maxCycles,
    avgCycles,
    buckets,
    budgetCycles,
    slaBreaches,
  };
}

// Record order of every demo snapshot.
export const demoRecordParameters: readonly DemoRecordParameters[] = [
  row(0x08001000, 0, 2000, [840, 1920, 1120], [0, 0, 0, 1420, 580, 0, 0, 0], 2000),
  row(0x08001140, 0x08001000, 2000, [620, 1540, 810], [0, 0, 120, 1590, 290, 0, 0, 0], 1400, 2),
  row(0x08001280, 0x08001140, 2000, [110, 210, 142], [0, 0, 2000, 0, 0, 0, 0, 0], 256),
  row(0x080013a0, 0x08001140, 2000, [180, 490, 238], [0, 0, 1650, 350, 0, 0, 0, 0], 500),
  row(0x080014c0, 0x08001140, 2000, [95, 184, 126], [0, 0, 2000, 0, 0, 0, 0, 0], 220),
  row(0x08002000, 0, 500, [410, 980, 540], [0, 0, 0, 500, 0, 0, 0, 0], 1024),
  row(0x08002120, 0x08002000, 500, [88, 195, 118], [0, 0, 500, 0, 0, 0, 0, 0], 250),
  row(0x08002260, 0x08002000, 500, [260, 640, 345], [0, 0, 0, 500, 0, 0, 0, 0], 700),
  row(0x08003000, 0, 250, [320, 1480, 615], [0, 0, 0, 215, 35, 0, 0, 0], 1200, 1),
  row(0x08003180, 0x08003000, 250, [140, 460, 245], [0, 0, 180, 70, 0, 0, 0, 0], 512),
  row(0x080032c0, 0x08003180, 500, [28, 74, 42], [0, 440, 60, 0, 0, 0, 0, 0], 100),
  row(0x08004000, 0, 4000, [44, 138, 68], [0, 2600, 1400, 0, 0, 0, 0, 0], 160),
];
