export { Channel, channelPrefix } from './channel';
export { errorMessage } from './errorMessage';
export { hasNativeHost } from './hasNativeHost';
export {
  invoke,
  invokeBytes,
  invokeRaw,
  invokeTables,
  type CommandArgs,
  type RawBytes,
} from './invoke';
export { onWarmUpSample } from './warmUpSample';
