// The bridge between the host and its framed page: every message is taken only from that frame's window and
// origin; the init message (it carries the init data) goes only to that origin.
import { useCallback, useEffect, useRef, type RefObject } from 'react';
import { chatApi } from '../../api/chatApi';
import { backendErrorText } from '../../api/errors';
import type { AnyRecord } from '../../lib/object';
import { toast } from '../../tolvane/ui';
import { newPrefixedId } from '../../lib/prefixedId';
import type { MiniAppHost } from './hostStore';
import { FRAME_SURFACE, parseFrameMessage } from './miniAppModel';
import { MINI_APP_TEXTS as T } from './texts';

const QUIET = { suppressErrorAlert: true };

function initMessage(host: MiniAppHost): AnyRecord {
  return {
    type: 'qz-miniapp:init',
    provider: 'web:qzchat',
    surface: FRAME_SURFACE,
    bridge_version: 1,
    session_uuid: host.sessionUuid,
    launch_key: host.launchKey,
    init_data: host.initData,
    init_data_unsafe: host.initDataUnsafe,
    mini_app: host.miniApp,
    opened_at: host.openedAt,
    api: {
      ready: 'qz-miniapp:ready',
      event: 'qz-miniapp:event',
      send_data: 'qz-miniapp:send-data',
      close: 'qz-miniapp:close',
    },
  };
}

export function eventBody(host: MiniAppHost, eventType: string, eventCode: string, payload: AnyRecord): AnyRecord {
  return {
    session_uuid: host.sessionUuid,
    session_id: host.sessionId,
    event_type: eventType,
    event_code: eventCode,
    event_uuid: newPrefixedId('webma'),
    payload: {
      surface: FRAME_SURFACE,
      origin_message_id: host.originMessageId,
      button_text: host.buttonText,
      ...payload,
    },
    client_instance_id: host.clientInstanceId,
  };
}

export function closeBody(host: MiniAppHost, reason: string): AnyRecord {
  return {
    session_uuid: host.sessionUuid,
    session_id: host.sessionId,
    event_type: 'closed',
    event_code: 'miniapp.closed',
    event_uuid: newPrefixedId('webma_close'),
    payload: { reason, surface: FRAME_SURFACE, origin_message_id: host.originMessageId, button_text: host.buttonText },
    client_instance_id: host.clientInstanceId,
  };
}

/** Ready, events and the one close report of an overlay; `close` is safe to call any number of times. */
export function useMiniAppBridge(host: MiniAppHost, frame: RefObject<HTMLIFrameElement>, onRequestClose: () => void) {
  const state = useRef({ uuid: '', readySent: false, closing: false });
  if (state.current.uuid !== host.sessionUuid)
    state.current = { uuid: host.sessionUuid, readySent: false, closing: false };
  const latest = useRef({ host, onRequestClose });
  latest.current = { host, onRequestClose };

  const close = useCallback((reason: string) => {
    if (state.current.closing) return;
    state.current.closing = true;
    const { host: now, onRequestClose: request } = latest.current;
    request();
    chatApi.miniAppClose(closeBody(now, reason), QUIET).catch((error: unknown) => {
      console.warn('[DE Zavu] mini app close report failed:', backendErrorText(error, 'request_failed'));
    });
  }, []);

  const ready = useCallback(
    (source: string) => {
      const target = frame.current?.contentWindow;
      const now = latest.current.host;
      if (target) target.postMessage(initMessage(now), now.frameOrigin);
      if (state.current.readySent) return;
      state.current.readySent = true;
      chatApi.miniAppEvent(eventBody(now, 'ready', 'miniapp.ready', { source }), QUIET).catch((error: unknown) => {
        console.warn('[DE Zavu] mini app ready event failed:', backendErrorText(error, 'request_failed'));
      });
    },
    [frame],
  );

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      const target = frame.current?.contentWindow;
      // Only the framed page itself, in the origin it was launched on, speaks to the host.
      if (!target || event.source !== target || event.origin !== latest.current.host.frameOrigin) return;
      const message = parseFrameMessage(event.data);
      if (!message || state.current.closing) return;
      if (message.kind === 'ready') ready('frame_message');
      else if (message.kind === 'close') close(message.reason);
      else {
        const now = latest.current.host;
        const body = eventBody(now, message.eventType, message.eventCode, message.payload);
        chatApi.miniAppEvent(body, QUIET).then(
          () => {
            if (message.closeAfter) {
              const reason = typeof message.payload.reason === 'string' ? message.payload.reason : '';
              close(reason || 'event_requested_close');
            }
          },
          (error: unknown) => toast.error(backendErrorText(error, T.eventFailed)),
        );
      }
    };
    const onKey = (event: KeyboardEvent) => {
      // An Escape that closed a menu or a list inside the panel is spent.
      if (event.key === 'Escape' && !event.defaultPrevented) close('escape');
    };
    window.addEventListener('message', onMessage);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('message', onMessage);
      window.removeEventListener('keydown', onKey);
    };
  }, [close, frame, ready]);

  return { close, ready };
}
