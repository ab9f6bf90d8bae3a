// Edits of call transcripts for the call cards on screen: one frame bus subscription for all of them, each frame
// handed to the cards of its call only.
import { editFrameCallIdOf } from '../../../api/decoders/callCard';
import { frameBus } from '../../../store/frameBus';

type Listener = () => void;

const listeners = new Map<number, Set<Listener>>();
let unsubscribe: (() => void) | null = null;

function deliver(frame: Record<string, unknown>): void {
  const id = editFrameCallIdOf(frame);
  if (id === null) return;
  for (const listener of listeners.get(id) ?? []) listener();
}

/** Calls `listener` for every edit frame that changes the transcript of `callId`; answers the unsubscribe. */
export function onCallTranscriptEdit(callId: number, listener: Listener): () => void {
  let set = listeners.get(callId);
  if (!set) listeners.set(callId, (set = new Set()));
  set.add(listener);
  unsubscribe ??= frameBus.subscribe(deliver);
  return () => {
    const current = listeners.get(callId);
    current?.delete(listener);
    if (current && current.size === 0) listeners.delete(callId);
    if (listeners.size === 0 && unsubscribe) {
      unsubscribe();
      unsubscribe = null;
    }
  };
}
