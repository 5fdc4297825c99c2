import { Channel, errorMessage, invoke, invokeBytes } from '../platform';
import type { CaptureProgress } from './captureProgress';
import { isConnectionLostError } from './linkErrors';
import { findCompleteProfFrame } from './profFrame';

// What tells one link's client from the other's: its native commands and its own refusals.
export interface LinkCommands {
  disconnect: string;
  capture: string;
  targetCommand: string;
  notOpen: string;
  captureBusy: string;
  operationBusy: string;
}

export type ProgressHandler = (progress: CaptureProgress) => void;

// Keeps the front end's view of one native link and runs one capture or target command at a
// time through it. The native state is the truth; a failure that reads like a lost link brings
// this view back in step with it.
export abstract class TargetLinkClient {
  protected connected = false;
  #capturing = false;

  protected constructor(private readonly link: LinkCommands) {}

  getConnected(): boolean {
    return this.connected;
  }

  // True while a capture or a target command runs through this client.
  get capturing(): boolean {
    return this.#capturing;
  }

  // Closes the native link; the client counts as disconnected whatever the outcome.
  async close(): Promise<void> {
    try {
      await invoke(this.link.disconnect);
    } finally {
      this.markDisconnected();
    }
  }

  // Returns the bytes of the first complete PROF block of the target's reply.
  async captureBinaryDump(timeoutMs = 1500, onProgress?: ProgressHandler): Promise<Uint8Array> {
    this.refuseUnlessIdle(this.link.captureBusy);
    return this.exchange(async () => {
      const progress = new Channel<CaptureProgress>((message) => onProgress?.(message));
      const bytes = await invokeBytes(this.link.capture, { timeoutMs, progress });
      const frame = findCompleteProfFrame(bytes);
      if (!frame) throw new Error(`Incomplete PROF-BIN response (${bytes.length} bytes received).`);
      return bytes.slice(frame.offset, frame.offset + frame.length);
    });
  }

  // Sends "prof-status" or "prof-reset" and returns the reply as text.
  async executeCommand(command: string): Promise<string> {
    this.refuseUnlessIdle(this.link.operationBusy);
    return this.exchange(async () => {
      return new TextDecoder().decode(await invokeBytes(this.link.targetCommand, { command }));
    });
  }

  // Forgets the open link.
  protected markDisconnected(): void {
    this.connected = false;
  }

  // Refusals come before anything else and leave the client as it was.
  private refuseUnlessIdle(busyText: string): void {
    if (!this.connected) throw new Error(this.link.notOpen);
    if (this.#capturing) throw new Error(busyText);
  }

  private async exchange<T>(job: () => Promise<T>): Promise<T> {
    this.#capturing = true;
    try {
      return await job();
    } catch (failure) {
      if (isConnectionLostError(failure)) this.markDisconnected();
      throw new Error(errorMessage(failure), { cause: failure });
    } finally {
      this.#capturing = false;
    }
  }
}
