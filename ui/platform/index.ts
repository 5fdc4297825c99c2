export { Channel, channelPrefix } from './channel';
export { hasNativeHost } from './hasNativeHost';
export { invoke, invokeRaw, type CommandArgs, type RawBytes } from './invoke';
