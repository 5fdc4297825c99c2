import { invoke } from '../platform';
import { parseTcpEndpoint } from './tcpEndpoint';
import { TargetLinkClient } from './targetLinkClient';

// The front end's handle on the native TCP link, for an RTT server and a telemetry socket alike.
export class TcpTargetClient extends TargetLinkClient {
  #endpoint = '';

  constructor() {
    super({
      disconnect: 'tcp_disconnect',
      capture: 'tcp_capture',
      targetCommand: 'tcp_target_command',
      notOpen: 'TCP socket is not open',
      captureBusy: 'A TCP capture is already in progress',
      operationBusy: 'A TCP operation is already in progress',
    });
  }

  // The normalised endpoint of the open link; empty when not connected.
  getEndpoint(): string {
    return this.#endpoint;
  }

  // Does not look at the flags: the native side refuses a second link itself.
  async requestAndOpen(text: string): Promise<true> {
    const { endpoint } = parseTcpEndpoint(text);
    await invoke('tcp_connect', { endpoint });
    this.connected = true;
    this.#endpoint = endpoint;
    return true;
  }

  protected override markDisconnected(): void {
    super.markDisconnected();
    this.#endpoint = '';
  }
}

export const tcpTarget = new TcpTargetClient();
