// A per-call message channel: pass it as a command argument and the native side sends its
// messages through it, in order, all before the call's reply.
export const channelPrefix = '__CHANNEL__:';

let nextChannelId = 1;

export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.id = nextChannelId++;
    this.onmessage = onmessage;
  }

  // How the channel travels inside the JSON arguments of a call.
  toJSON(): string {
    return `${channelPrefix}${this.id}`;
  }
}
