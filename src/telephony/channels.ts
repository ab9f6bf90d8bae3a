// Two request channels: show the telephony pane, open a call's conversation.
export interface CallConversationRequest {
  phone?: string;
  callId?: number;
  callUuid?: string;
}

function channel<T>() {
  const listeners = new Set<(value: T) => void>();
  return {
    emit(value: T) {
      for (const listener of [...listeners]) listener(value);
    },
    on(listener: (value: T) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

const pane = channel<void>();
const conversation = channel<CallConversationRequest>();

export const requestTelephonyPane = (): void => pane.emit();
export const onTelephonyPaneRequest = (listener: () => void): (() => void) => pane.on(listener);
export const requestCallConversation = (request: CallConversationRequest): void => conversation.emit(request);
export const onCallConversationRequest = (listener: (request: CallConversationRequest) => void): (() => void) =>
  conversation.on(listener);
