import { invoke } from '../platform';
import { defaultBaudRate } from './linkDefaults';
import { TargetLinkClient } from './targetLinkClient';

// The front end's handle on the native serial link.
export class SerialTargetClient extends TargetLinkClient {
  constructor() {
    super({
      disconnect: 'serial_disconnect',
      capture: 'serial_capture',
      targetCommand: 'serial_target_command',
      notOpen: 'Serial port is not open',
      captureBusy: 'A serial capture is already in progress',
      operationBusy: 'A serial operation is already in progress',
    });
  }

  // The port name is passed on untrimmed: the native side opens exactly the name it is given.
  async requestAndOpen(baudRate: number = defaultBaudRate, portName?: string): Promise<true> {
    if (!portName) throw new Error('Select a serial port before connecting.');
    await invoke('serial_connect', { portName, baudRate });
    this.connected = true;
    return true;
  }
}

export const serialTarget = new SerialTargetClient();
