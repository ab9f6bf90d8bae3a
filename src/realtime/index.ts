// The realtime layer's public face: start and stop the connection, the frame bus, the manager.
export { frameBus, createFrameBus, type BusFrame, type FrameBus, type FrameSubscriber } from '../store/frameBus';
export { flushRealtimeFrames, startRealtime, stopRealtime, type RealtimeStore } from './start';
export { getWebSocketManager, installWebSocketManager } from './install';
export { WebSocketManager, type Frame, type FrameListener, type Transport } from './manager';
