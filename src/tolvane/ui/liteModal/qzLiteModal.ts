// The lite modal API: queue a request, mounting the host on first use.
import { UI_TEXTS } from '../texts';
import { liteModalQueue, type ConfirmationRequest, type LiteModalRequest } from './queue';

let hostReady: Promise<void> | null = null;

function mountHost(): Promise<void> {
  if (!hostReady) {
    hostReady = import('./mount')
      .then((module) => {
        module.ensureLiteModalHost();
      })
      .catch((error: unknown) => {
        // A failed load (say, a chunk missing after an update) lets the next call try again.
        hostReady = null;
        throw error;
      });
  }
  return hostReady;
}

export type ConfirmInput = string | Omit<ConfirmationRequest, 'type' | 'onSuccess' | 'onCancel'>;

export const qzLiteModal = {
  async confirm(options: ConfirmInput): Promise<boolean> {
    if (typeof document === 'undefined') throw new Error(UI_TEXTS.liteConfirmNoDocument);
    try {
      await mountHost();
    } catch {
      return false;
    }
    const fields = typeof options === 'string' ? { title: options } : options;
    return new Promise<boolean>((resolve) => {
      liteModalQueue.open({
        ...fields,
        type: 'confirmation',
        onSuccess: () => resolve(true),
        onCancel: () => resolve(false),
      });
    });
  },

  async open(request: LiteModalRequest): Promise<void> {
    if (typeof document !== 'undefined') await mountHost();
    liteModalQueue.open(request);
  },
};
