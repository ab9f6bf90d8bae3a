// Where the chat list takes its realtime frames from: every frame, in order. The page's frame bus plugs in
// here (`setChatListFrameSource(frameBus.subscribe)`); until one is set the list receives no frames.
export type FrameSubscriber = (frame: Record<string, unknown>) => void;
export type FrameSource = (subscriber: FrameSubscriber) => () => void;

let source: FrameSource = () => () => undefined;

export function setChatListFrameSource(next: FrameSource): void {
  source = next;
}

export const subscribeChatListFrames: FrameSource = (subscriber) => source(subscriber);
