// The channel options of the open chat's customer, the refreshed list, the channels verified on selection and the
// selection itself; everything belongs to one session.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { EVENTS } from '../../platform/texts';
import { getChat, setChatId } from '../../store/chatSlice';
import { endpointsRefreshObserver } from '../../store/endpointsRefresh';
import { useAppDispatch } from '../../store/hooks';
import { toast } from '../../tolvane/ui';
import {
  CHANNEL_TEXTS,
  chatEndpointsOf,
  participantOf,
  postEndpointMethod,
  refreshEndpoints,
  selectEndpoint,
  sortOptions,
  type EndpointOption,
  type VerifiedValues,
} from './endpoints';

function applyVerified(option: EndpointOption, values: VerifiedValues | undefined): EndpointOption {
  if (!values) return option;
  return {
    ...option,
    is_verified: true,
    endpoint_id: values.endpoint_id,
    endpoint_key: values.endpoint_key || option.endpoint_key,
    route_id: values.route_id ?? option.route_id,
    channel_account_uuid: values.channel_account_uuid || option.channel_account_uuid,
  };
}

export function useDeliveryChannels(chatData: unknown, sessionId: string) {
  const dispatch = useAppDispatch();
  const participant = useMemo(() => participantOf(chatData), [chatData]);
  const [refreshed, setRefreshed] = useState<EndpointOption[] | null>(null);
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [selectingKey, setSelectingKey] = useState<string | null>(null);
  const [verifiedCache, setVerifiedCache] = useState<Record<string, VerifiedValues>>({});
  const selecting = useRef(false);

  useEffect(() => {
    setRefreshed(null);
    setSelectedKey(null);
    setSelectingKey(null);
    setVerifiedCache({});
    selecting.current = false;
  }, [sessionId]);

  const options = useMemo(() => {
    const base = refreshed ?? chatEndpointsOf(chatData, participant.person_id);
    return sortOptions(base.map((option) => applyVerified(option, verifiedCache[option.key])));
  }, [chatData, participant.person_id, refreshed, verifiedCache]);

  const currentKey = selectedKey && options.some((option) => option.key === selectedKey) ? selectedKey : null;
  const selected =
    options.find((option) => option.key === currentKey) ?? options.find((option) => option.is_default) ?? null;

  const refresh = useCallback(async () => {
    const result = await refreshEndpoints(postEndpointMethod, sessionId, participant);
    if (result.ok && result.options) setRefreshed(result.options);
    else if (result.error) toast.error(result.error);
  }, [participant, sessionId]);

  // Refresh requests from other screens, for this session and person (or any).
  const latest = useRef({ sessionId, participant, refresh });
  latest.current = { sessionId, participant, refresh };
  useEffect(
    () =>
      endpointsRefreshObserver.subscribe((detail) => {
        if (!detail) return;
        endpointsRefreshObserver.setValue(null);
        const { sessionId: own, participant: person, refresh: run } = latest.current;
        if (detail.session_id && detail.session_id !== own) return;
        if (
          detail.person_id !== undefined &&
          detail.person_id !== null &&
          String(detail.person_id) !== String(person.person_id)
        )
          return;
        void run();
      }),
    [],
  );

  const choose = async (option: EndpointOption) => {
    if (!sessionId) return toast.error(CHANNEL_TEXTS.noSession);
    if (participant.identity_id === null) return toast.error(CHANNEL_TEXTS.noIdentity);
    if (selecting.current) return;
    selecting.current = true;
    setSelectingKey(option.key);
    try {
      const result = await selectEndpoint(postEndpointMethod, {
        sessionId,
        participant,
        option,
        cached: verifiedCache[option.key],
      });
      if ('verified' in result && result.verified) {
        const values = result.verified;
        setVerifiedCache((cache) => ({ ...cache, [option.key]: values }));
      }
      if (result.kind === 'error') {
        toast.error(result.message);
        return;
      }
      if (result.kind === 'fallback') {
        setSelectedKey(option.key);
        toast.success(result.message);
        return;
      }
      setSelectedKey(result.selectedKey);
      if (result.sessionId !== sessionId) dispatch(setChatId({ chatId: result.sessionId }));
      void dispatch(getChat({ session_id: result.sessionId }));
      window.dispatchEvent(new Event(EVENTS.chatListRefresh));
      toast.success(result.message);
    } finally {
      selecting.current = false;
      setSelectingKey(null);
    }
  };

  return { options, selected, selectingKey, choose };
}
