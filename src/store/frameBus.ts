// The frame bus: every frame that reaches the store as `ws/eventReceived` is handed to each subscriber, one by
// one and in order. Reading `wsEvents.lastEvent` from a render loses frames when two arrive before one render;
// the bus does not.
export type BusFrame = { type: string; [field: string]: unknown };
export type FrameSubscriber = (frame: BusFrame) => void;

export interface FrameBus {
  /** Receives every later frame, synchronously and in order; answers the function that unsubscribes. */
  subscribe(subscriber: FrameSubscriber): () => void;
  /** Hands one frame to every subscriber (the store's middleware does this after the reducers ran). */
  publish(frame: BusFrame): void;
  /** Number of current subscribers. */
  size(): number;
}

export function createFrameBus(): FrameBus {
  let subscribers: FrameSubscriber[] = [];
  return {
    subscribe(subscriber) {
      subscribers = [...subscribers, subscriber];
      return () => {
        subscribers = subscribers.filter((entry) => entry !== subscriber);
      };
    },
    publish(frame) {
      // A subscriber added or removed while a frame is delivered takes effect from the next frame.
      for (const subscriber of subscribers) {
        try {
          subscriber(frame);
        } catch (error) {
          console.error('[DE Zavu realtime] frame subscriber failed:', error);
        }
      }
    },
    size: () => subscribers.length,
  };
}

/** The page's one bus. */
export const frameBus: FrameBus = createFrameBus();
