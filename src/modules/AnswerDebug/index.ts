// The answer debug trace: the host the chat window mounts (it loads the drawer on first use) and its open event.
export { DebugTraceHost } from './DebugTraceHost';
export { DEBUG_TRACE_OPEN_EVENT } from './texts';
