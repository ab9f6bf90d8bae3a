// Calls that colleagues and the robot are having now: live transcripts and taking a call over.
import { Bot, Phone } from 'lucide-react';
import { useEffect, useState } from 'react';
import { getCallTranscript, listLiveCalls, takeOverCall } from '../../api/telephonyApi';
import type { LiveCall, Transcript } from '../../api/decoders/telephony';
import { cancelCallHandover, expectCallHandover, formatCallDuration, requestCallConversation } from '../../telephony';
import { speakerLabel, takeOverText } from './model';
import { TEL_TEXTS } from './texts';

export const LIVE_POLL_MS = 5_000;
export const TRANSCRIPT_POLL_MS = 2_500;
const T = TEL_TEXTS.live;

function useLiveList(active: boolean) {
  const [calls, setCalls] = useState<LiveCall[]>([]);
  const [loadedAt, setLoadedAt] = useState(0);
  useEffect(() => {
    if (!active) {
      setCalls([]);
      return undefined;
    }
    let live = true;
    const load = () =>
      void listLiveCalls().then((list) => {
        if (!live) return;
        setCalls(list);
        setLoadedAt(Date.now());
      });
    load();
    const timer = setInterval(load, LIVE_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [active]);
  return { calls, setCalls, loadedAt };
}

function useTick(on: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!on) return undefined;
    const timer = setInterval(() => setNow(Date.now()), 1_000);
    return () => clearInterval(timer);
  }, [on]);
  return now;
}

function useTranscript(openId: number | null): Transcript | null {
  const [transcript, setTranscript] = useState<Transcript | null>(null);
  useEffect(() => {
    setTranscript(null);
    if (openId === null) return undefined;
    let live = true;
    const load = () => void getCallTranscript(openId).then((answer) => live && answer && setTranscript(answer));
    load();
    const timer = setInterval(load, TRANSCRIPT_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [openId]);
  return transcript;
}

export function LiveCalls({ active }: { active: boolean }) {
  const { calls, setCalls, loadedAt } = useLiveList(active);
  const [openId, setOpenId] = useState<number | null>(null);
  const [taking, setTaking] = useState<number | null>(null);
  const [failure, setFailure] = useState<{ id: number; text: string } | null>(null);
  const now = useTick(calls.length > 0);
  const transcript = useTranscript(active ? openId : null);
  useEffect(() => {
    if (!active) setOpenId(null);
  }, [active]);
  if (!active || calls.length === 0) return null;

  const take = async (call: LiveCall) => {
    setTaking(call.id);
    setFailure(null);
    expectCallHandover();
    const answer = await takeOverCall(call.callUuid);
    setTaking(null);
    if (!answer.taken) {
      cancelCallHandover();
      setFailure({ id: call.id, text: takeOverText(answer.reason) });
      return;
    }
    requestCallConversation({ callUuid: call.callUuid ?? undefined, callId: call.id });
    setCalls((list) => list.filter((item) => item.id !== call.id));
    setOpenId(null);
  };

  const elapsed = Math.max(0, Math.floor((now - loadedAt) / 1000));
  return (
    <section className="qz-tel-live" aria-label={T.title}>
      <h3 className="qz-tel-section-title">{T.title}</h3>
      <ul className="qz-tel-live__list">
        {calls.map((call) => {
          const robot = call.answeredBy === 'ai_agent';
          const open = openId === call.id;
          return (
            <li key={call.id} className="qz-tel-live__item">
              <button
                type="button"
                className="qz-tel-live__row"
                title={open ? T.hide : T.show}
                aria-expanded={open}
                onClick={() => setOpenId(open ? null : call.id)}
              >
                {robot ? <Bot size={16} aria-hidden="true" /> : <Phone size={16} aria-hidden="true" />}
                <span className="qz-tel-live__phone">{call.phone ?? T.noPhone}</span>
                <span className={call.transcriptLastText ? 'qz-tel-live__last' : 'qz-tel-live__last qz-tel-muted'}>
                  {call.transcriptLastText ?? (robot ? T.robot : T.talking)}
                </span>
                <span className="qz-tel-live__time">{formatCallDuration(call.durationSec + elapsed)}</span>
              </button>
              {open ? (
                <div className="qz-tel-live__open">
                  {!transcript ? (
                    <p className="qz-tel-muted">{T.loading}</p>
                  ) : transcript.lines.length === 0 ? (
                    <p className="qz-tel-muted">{T.empty}</p>
                  ) : (
                    <ol className="qz-tel-transcript">
                      {transcript.lines.slice(-12).map((line) => (
                        <li key={line.sequence}>
                          <b>{speakerLabel(line.role)}:</b> {line.text}
                        </li>
                      ))}
                    </ol>
                  )}
                  <button
                    type="button"
                    className="qz-tel-submit"
                    disabled={taking === call.id || !call.callUuid}
                    onClick={() => void take(call)}
                  >
                    {taking === call.id ? T.taking : T.take}
                  </button>
                </div>
              ) : null}
              {failure?.id === call.id ? (
                <p className="qz-tel-live__failure" role="alert">
                  {failure.text}
                </p>
              ) : null}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
