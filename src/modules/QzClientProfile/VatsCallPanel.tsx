// The phone-line call panel under a contact: the operator choice, starting the call through the connector and
// following it by the connector's realtime events (status, duration, waiting time, rating and the recording).
import { useEffect, useRef, useState } from 'react';
import { VATS_PATHS, customerPost } from '../../api/customerApi';
import { vatsEventOf, vatsOperatorsOf, vatsStartOf, type VatsOperator } from '../../api/decoders/vats';
import { localStore } from '../../lib/storage';
import { openSafeLink } from '../../lib/safeLink';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { frameBus } from '../../store/frameBus';
import { Button, toast } from '../../tolvane/ui';
import {
  callSeconds,
  eventMatches,
  formatCallSeconds,
  mergeVatsEvent,
  vatsStatusText,
  type VatsCallRecord,
} from './vatsModel';
import { VATS_TEXTS as T } from './vatsTexts';

/** The connector's frames carry phone numbers: logged only with this debug flag set to "1". */
const DEBUG_KEY = 'dezavu.debug.vatsEvents';

interface Props {
  channelAccountUuid: string;
  phone: string;
  onClose: () => void;
}

type Phase =
  { phase: 'idle' | 'starting' } | { phase: 'in_call'; callid: string; crmCallId: string; startedAtMs: number };

function useOperators(channelAccountUuid: string) {
  const [state, setState] = useState<{ loading: boolean; error: string; users: VatsOperator[] }>({
    loading: false,
    error: '',
    users: [],
  });
  const [ext, setExt] = useState('');
  useEffect(() => {
    if (!channelAccountUuid) return undefined;
    let live = true;
    setState({ loading: true, error: '', users: [] });
    customerPost(VATS_PATHS.users, { channel_account_uuid: channelAccountUuid }, { quiet: true })
      .then((body) => {
        if (!live) return;
        const answer = vatsOperatorsOf(body);
        if (!answer.ok) {
          setState({ loading: false, error: answer.error || T.operatorsFailed, users: [] });
          setExt('');
          return;
        }
        const users = answer.items;
        setState({ loading: false, error: '', users });
        const suggested = users.find((user) => user.selected && user.ext);
        setExt((before) =>
          users.length < 2 ? '' : suggested ? suggested.ext : users.some((u) => u.ext === before) ? before : '',
        );
      })
      .catch((error: unknown) => {
        if (!live) return;
        setState({
          loading: false,
          error: error instanceof Error && error.message ? error.message : T.operatorsFailed,
          users: [],
        });
        setExt('');
      });
    return () => {
      live = false;
    };
  }, [channelAccountUuid]);
  return { ...state, ext, setExt };
}

/** The call record from the matching connector frames, and a clock while it is shown. */
function useCallRecord(channelAccountUuid: string, phone: string, callid: string | null) {
  const [record, setRecord] = useState<VatsCallRecord | null>(null);
  const context = useRef({ channelAccountUuid, phone, callid });
  context.current = { channelAccountUuid, phone, callid };
  useEffect(
    () =>
      frameBus.subscribe((frame) => {
        const event = vatsEventOf(frame);
        if (!event) return;
        if (localStore.get(DEBUG_KEY) === '1') console.debug('[CallPanel][vats_event]', frame);
        if (!eventMatches(event, context.current)) return;
        setRecord((before) => mergeVatsEvent(before, event));
      }),
    [],
  );
  // A record of an earlier call is not shown for this one.
  return record && (callid === null || String(record.call.callid ?? '') === callid) ? record : null;
}

function useClock(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return undefined;
    const timer = setInterval(() => setNow(Date.now()), 500);
    return () => clearInterval(timer);
  }, [active]);
  return now;
}

const operatorLabel = (user: VatsOperator) => user.name || user.login || user.ext || T.dash;
const operatorTip = (user: VatsOperator) =>
  [operatorLabel(user), user.position, user.login, user.ext ? T.extPrefix + user.ext : ''].filter(Boolean).join(' · ');

function CallState({ record, phase, now }: { record: VatsCallRecord | null; phase: Phase; now: number }) {
  const lastEvent = record ? record.status || record.lastType : 'OUTGOING';
  const started = phase.phase === 'in_call' ? phase.startedAtMs : null;
  const wait = record?.call.wait;
  const rating = record?.call.rating;
  const recording = typeof record?.call.recording_url === 'string' ? resolveApiUrl(record.call.recording_url) : '';
  return (
    <dl className="qz-client-vats__state">
      <div>
        <dt>{T.status}</dt>
        <dd data-vats-status="">{vatsStatusText(lastEvent)}</dd>
      </div>
      <div>
        <dt>{T.duration}</dt>
        <dd data-vats-duration="">{formatCallSeconds(callSeconds(record, started, now))}</dd>
      </div>
      {typeof wait === 'number' && wait >= 0 ? (
        <div>
          <dt>{T.wait}</dt>
          <dd>{wait + T.seconds}</dd>
        </div>
      ) : null}
      {rating !== undefined ? (
        <div>
          <dt>{T.rating}</dt>
          <dd>{rating}</dd>
        </div>
      ) : null}
      {recording ? (
        <div className="qz-client-vats__recording">
          <dt>{T.recording}</dt>
          <dd>
            <audio controls preload="none" src={recording}>
              <track kind="captions" />
            </audio>
            <a
              href={recording}
              rel="noreferrer noopener"
              target="_blank"
              onClick={(event) => {
                event.preventDefault();
                openSafeLink(recording);
              }}
            >
              {T.openLink}
            </a>
          </dd>
        </div>
      ) : null}
    </dl>
  );
}

export function VatsCallPanel({ channelAccountUuid, phone, onClose }: Props) {
  const operators = useOperators(channelAccountUuid);
  const [phase, setPhase] = useState<Phase>({ phase: 'idle' });
  const [localError, setLocalError] = useState('');
  const inCall = phase.phase === 'in_call';
  const record = useCallRecord(channelAccountUuid, phone, inCall ? phase.callid : null);
  const now = useClock(inCall);
  const several = operators.users.length > 1;

  const start = async () => {
    setLocalError('');
    if (!phone) return void toast.warning(T.noPhone);
    if (!channelAccountUuid) return void toast.warning(T.noChannel);
    if (several && !operators.ext) return void toast.warning(T.chooseOperator);
    setPhase({ phase: 'starting' });
    const body = { channel_account_uuid: channelAccountUuid, phone, ...(several ? { ext: operators.ext } : {}) };
    try {
      const answer = vatsStartOf(await customerPost(VATS_PATHS.start, body, { quiet: true }));
      if (!answer.ok || !answer.callid) {
        const text = answer.error || T.startFailed;
        setLocalError(text);
        toast.error(text);
        setPhase({ phase: 'idle' });
        return;
      }
      setPhase({ phase: 'in_call', callid: answer.callid, crmCallId: answer.crmCallId, startedAtMs: Date.now() });
    } catch (error) {
      const text = error instanceof Error && error.message ? error.message : T.startFailed;
      setLocalError(text);
      toast.error(text);
      setPhase({ phase: 'idle' });
    }
  };

  return (
    <div className="qz-client-vats" role="region" aria-label={T.region}>
      <p className="qz-client-vats__title">
        <b>{T.title}</b> {phone || T.dash}
        {inCall ? <span className="qz-client-vats__callid">{T.callidPrefix + phase.callid}</span> : null}
      </p>
      {operators.loading ? <p className="qz-client-muted">{T.operatorsLoading}</p> : null}
      {operators.error ? <p className="qz-client-vats__error">{T.operatorsPrefix + operators.error}</p> : null}
      {several && inCall ? (
        <p className="qz-client-vats__operators">
          <span className="qz-client-muted">{T.operator}</span>{' '}
          {operatorLabel(operators.users.find((user) => user.ext === operators.ext) ?? operators.users[0])}
        </p>
      ) : null}
      {several && !inCall ? (
        <div className="qz-client-vats__operators" role="group" aria-label={T.operator}>
          <span className="qz-client-muted">{T.operator}</span>
          {operators.users.map((user) => (
            <Button
              key={user.ext || user.login || user.name}
              size="sm"
              variant={operators.ext === user.ext ? 'default' : 'outline'}
              aria-pressed={operators.ext === user.ext}
              title={operatorTip(user)}
              disabled={phase.phase === 'starting'}
              onClick={() => operators.setExt(user.ext)}
            >
              {operatorLabel(user)}
            </Button>
          ))}
        </div>
      ) : null}
      {localError ? (
        <p className="qz-client-vats__error" role="alert">
          {localError}
        </p>
      ) : null}
      {inCall ? (
        <CallState record={record} phase={phase} now={now} />
      ) : (
        <div className="qz-client-tools">
          <Button size="sm" disabled={phase.phase === 'starting'} onClick={() => void start()}>
            {T.call}
          </Button>
          <Button size="sm" variant="outline" onClick={onClose}>
            {T.close}
          </Button>
        </div>
      )}
    </div>
  );
}
