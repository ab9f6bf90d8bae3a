// The recording of the phone call that belongs to this chat: asked for on mount and on every timeline change of the
// chat; the first recording plays in an `AudioPlayer` whose source downloads when first needed.
import { PhoneCall } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { downloadCallRecording, listCallRecordings } from '../../api/callRecordingsApi';
import { recordingExtension, type Recording } from '../../api/decoders/callRecording';
import { isSameSession } from '../../api/sessionKeys';
import { EVENTS } from '../../platform/texts';
import { AudioPlayer } from '../../media/AudioPlayer';
import { STRIP_TEXTS } from './texts';
import './strips.css';

/** The first recording of the session, reloaded on its timeline changes; answers for an old key are dropped. */
export function useSessionRecording(sessionKey: string): Recording | null {
  const [shown, setShown] = useState<{ key: string; recording: Recording | null }>({ key: '', recording: null });

  useEffect(() => {
    const key = sessionKey.trim();
    setShown({ key, recording: null });
    if (!key) return undefined;
    let controller: AbortController | null = null;
    const load = () => {
      controller?.abort();
      const current = new AbortController();
      controller = current;
      void listCallRecordings({ sessionKey: key }, current.signal).then((list) => {
        if (!current.signal.aborted) setShown({ key, recording: list[0] ?? null });
      });
    };
    const onChanged = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail as { sessionId?: unknown } | null;
      if (detail && isSameSession(detail.sessionId, key)) load();
    };
    load();
    window.addEventListener(EVENTS.timelineChanged, onChanged);
    return () => {
      window.removeEventListener(EVENTS.timelineChanged, onChanged);
      controller?.abort();
    };
  }, [sessionKey]);

  return shown.key === sessionKey.trim() ? shown.recording : null;
}

export function CallRecordingStrip({ sessionKey }: { sessionKey: string }) {
  const recording = useSessionRecording(sessionKey);
  const key = sessionKey.trim();
  const resolveSource = useCallback(() => downloadCallRecording({ sessionKey: key }), [key]);
  if (!recording) return null;
  return (
    <div className="qz-strip qz-strip--recording" data-qzchat-call-recording={recording.id}>
      <PhoneCall className="qz-strip__icon" size={16} aria-hidden="true" />
      <span className="qz-strip__label">{STRIP_TEXTS.recording.title}</span>
      <AudioPlayer
        key={`${key}:${recording.id}`}
        className="qz-strip__player"
        durationHint={recording.durationSec ?? 0}
        downloadName={`call-recording-${recording.id}.${recordingExtension(recording.mimeType)}`}
        resolveSource={resolveSource}
      />
    </div>
  );
}
