// Where the chat list takes its realtime frames from: the page's frame bus, every frame once and in order
// (never `wsEvents.lastEvent`, which loses frames that arrive before one render). Tests plug in their own source.
import { frameBus } from '../../../realtime';

export type FrameSubscriber = (frame: Record<string, unknown>) => void;
export type FrameSource = (subscriber: FrameSubscriber) => () => void;

let source: FrameSource = (subscriber) => frameBus.subscribe(subscriber);

export function setChatListFrameSource(next: FrameSource): void {
  source = next;
}

export const subscribeChatListFrames: FrameSource = (subscriber) => source(subscriber);
