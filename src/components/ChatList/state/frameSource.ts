// Where the chat list takes its realtime frames from: the page's frame bus, every frame once and in order
// (never `wsEvents.lastEvent`, which loses frames that arrive before one render), and the bus's word that the frames
// of one store pass were all handed out, when the list folds them together. Tests plug in their own source.
import { frameBus } from '../../../realtime';

export type FrameSubscriber = (frame: Record<string, unknown>) => void;
export type FrameSource = (subscriber: FrameSubscriber) => () => void;
export type FrameEndSource = (listener: () => void) => () => void;

let source: FrameSource = (subscriber) => frameBus.subscribe(subscriber);
let ends: FrameEndSource | undefined = (listener) => frameBus.onDelivered(listener);

/** A source of frames; without an end source the list folds the frames it heard before the next task. */
export function setChatListFrameSource(next: FrameSource, nextEnds?: FrameEndSource): void {
  source = next;
  ends = nextEnds;
}

export const subscribeChatListFrames: FrameSource = (subscriber) => source(subscriber);
export const subscribeChatListFrameEnds: FrameEndSource = (listener) => (ends ? ends(listener) : () => undefined);
