// The header's call button for a private chat with a colleague: connect the softphone, dial the colleague's
// extension, or have the PBX call the colleague's mobile.
import { Phone, PhoneOff } from 'lucide-react';
import { useState } from 'react';
import { getMyPersonId } from '../../api/person';
import { callPeerMobile } from '../../api/telephonyApi';
import { windowParticipantsOf } from '../../api/decoders/chatWindow';
import { callPeerPersonIdOf } from '../../api/decoders/telephony';
import { asRecord } from '../../lib/object';
import {
  requestTelephonyPane,
  startSoftphoneCall,
  useSoftphoneState,
  useTelephonyDirectory,
  useVoicePeer,
} from '../../telephony';
import { TEL_TEXTS } from '../Telephony/texts';
import { toast } from '../../tolvane/ui';

const T = TEL_TEXTS.callButton;

export function ChatCallButton({ data }: { data: unknown }) {
  const state = useSoftphoneState();
  const directory = useTelephonyDirectory();
  const personId = callPeerPersonIdOf(windowParticipantsOf(asRecord(data) ?? {}), getMyPersonId());
  const extension = personId !== null ? directory.get(personId) : undefined;
  const peer = useVoicePeer(extension ? personId : null);
  const [busy, setBusy] = useState(false);
  if (!state.enabled || personId === null || !extension) return null;

  const kind =
    state.registration !== 'registered'
      ? 'connect'
      : peer?.online
        ? 'internal'
        : peer?.mobileAvailable
          ? 'mobile'
          : 'offline';
  const label =
    kind === 'connect'
      ? T.connect
      : kind === 'internal'
        ? T.internal(extension)
        : kind === 'mobile'
          ? T.mobile
          : T.offline;
  const press = () => {
    if (kind === 'connect') requestTelephonyPane();
    else if (kind === 'internal') startSoftphoneCall(extension);
    else if (kind === 'mobile') {
      setBusy(true);
      void callPeerMobile(personId)
        .then((started) => (started ? toast.success(T.mobileStarted) : toast.error(T.mobileFailed)))
        .catch((error: unknown) =>
          toast.error(error instanceof Error && error.message ? error.message : T.mobileFailed),
        )
        .finally(() => setBusy(false));
    }
  };
  return (
    <button
      type="button"
      className="qz-chat-header__icon-button"
      aria-label={label}
      title={label}
      disabled={state.call !== null || busy || kind === 'offline'}
      onClick={press}
      data-call-kind={kind}
    >
      {kind === 'offline' ? <PhoneOff size={18} aria-hidden="true" /> : <Phone size={18} aria-hidden="true" />}
    </button>
  );
}
