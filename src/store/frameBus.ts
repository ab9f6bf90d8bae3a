// The frame bus: every frame that reaches the store as `ws/eventReceived` is handed to each subscriber, one by
// one and in order. Reading `wsEvents.lastEvent` from a render loses frames when two arrive before one render;
// the bus does not. The store's listener middleware publishes the frames here.
import { Emitter } from '../lib/emitter';

export type BusFrame = { type: string; [field: string]: unknown };
export type FrameSubscriber = (frame: BusFrame) => void;

export interface FrameBus {
  /** Receives every later frame, synchronously and in order; answers the function that unsubscribes. */
  subscribe(subscriber: FrameSubscriber): () => void;
  /** Hands one frame to every subscriber (the store's middleware does this after the reducers ran). */
  publish(frame: BusFrame): void;
  /**
   * Called each time the frames of one store action were all handed out (one frame, or every frame of a batch):
   * a reader that collects frames can take them in together then. Answers the function that unsubscribes.
   */
  onDelivered(listener: () => void): () => void;
  /** Tells `onDelivered` listeners that a group of frames was handed out (the store's middleware does this). */
  delivered(): void;
  /** Runs `body`; the groups it hands out count as one: `onDelivered` listeners hear once, at its end. */
  together<T>(body: () => T): T;
  /** Number of current subscribers. */
  size(): number;
}

export function createFrameBus(): FrameBus {
  const frames = new Emitter<{ frame: [frame: BusFrame]; delivered: [] }>();
  let holding = 0;
  let held = false;
  return {
    subscribe(subscriber) {
      // A subscriber added or removed while a frame is delivered takes effect from the next frame (the emitter's rule).
      return frames.on('frame', (frame) => {
        try {
          subscriber(frame);
        } catch (error) {
          console.error('[DE Zavu realtime] frame subscriber failed:', error);
        }
      });
    },
    publish(frame) {
      frames.emit('frame', frame);
    },
    onDelivered(listener) {
      return frames.on('delivered', () => {
        try {
          listener();
        } catch (error) {
          console.error('[DE Zavu realtime] frame subscriber failed:', error);
        }
      });
    },
    delivered() {
      if (holding > 0) held = true;
      else frames.emit('delivered');
    },
    together(body) {
      holding += 1;
      try {
        return body();
      } finally {
        holding -= 1;
        if (holding === 0 && held) {
          held = false;
          frames.emit('delivered');
        }
      }
    },
    size: () => frames.count('frame'),
  };
}

/** The page's one bus. */
export const frameBus: FrameBus = createFrameBus();
