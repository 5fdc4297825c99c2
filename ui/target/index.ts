export { captureProgressPercent, type CaptureProgress } from './captureProgress';
export {
  defaultBaudRate,
  defaultRttEndpoint,
  defaultTcpEndpoint,
  serialBaudRates,
} from './linkDefaults';
export { isConnectionLostError } from './linkErrors';
export {
  findCompleteProfFrame,
  findProfFrame,
  maxProfFrameBytes,
  type ProfFrameExtent,
} from './profFrame';
export { SerialTargetClient, serialTarget } from './serialTargetClient';
export {
  choosePreferredPort,
  detectProbeType,
  listSerialPorts,
  probeRank,
  type ProbeType,
  type SerialPortEntry,
} from './serialPorts';
export { isTargetAck, describeTargetReply } from './targetReply';
export type { ProgressHandler } from './targetLinkClient';
export { parseTcpEndpoint, type TcpEndpoint } from './tcpEndpoint';
export { TcpTargetClient, tcpTarget } from './tcpTargetClient';
export type { TransportKind } from './transportKind';
