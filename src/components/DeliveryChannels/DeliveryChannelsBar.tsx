// Above the composer: through which outside channel the next message goes, and the choice of another one.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Check, ChevronUp, Loader2, MessageCircle, Search, X } from 'lucide-react';
import { getChat, setChatId } from '../../store/chatSlice';
import { useAppDispatch } from '../../store/hooks';
import { toast } from '../../tolvane/ui';
import {
  barVisible,
  CHANNEL_TEXTS,
  chatEndpointsOf,
  endpointsRefreshObserver,
  isWebWidget,
  labelOf,
  matchesSearch,
  participantOf,
  postEndpointMethod,
  refreshEndpoints,
  selectEndpoint,
  sortOptions,
  tooltipOf,
  type EndpointOption,
  type VerifiedValues,
} from './endpoints';
import './deliveryChannels.css';

export interface DeliveryChannelsBarProps {
  chatData: unknown;
  sessionId: string;
}

function ChannelIcon({ option }: { option: EndpointOption }) {
  if (option.channel_icon && /^(https?:|data:image\/|\/)/.test(option.channel_icon))
    return <img className="qz-channel-icon" src={option.channel_icon} alt="" />;
  return (
    <span className="qz-channel-icon qz-channel-icon--glyph" aria-hidden>
      <MessageCircle size={14} />
    </span>
  );
}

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

export function DeliveryChannelsBar({ chatData, sessionId }: DeliveryChannelsBarProps) {
  const dispatch = useAppDispatch();
  const participant = useMemo(() => participantOf(chatData), [chatData]);
  const [refreshed, setRefreshed] = useState<EndpointOption[] | null>(null);
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [selectingKey, setSelectingKey] = useState<string | null>(null);
  const [verifiedCache, setVerifiedCache] = useState<Record<string, VerifiedValues>>({});
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const barRef = useRef<HTMLDivElement | null>(null);
  const selecting = useRef(false);

  // Everything belongs to one session.
  useEffect(() => {
    setRefreshed(null);
    setSelectedKey(null);
    setSelectingKey(null);
    setVerifiedCache({});
    setOpen(false);
    setQuery('');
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
      window.dispatchEvent(new Event('chat:list:refresh'));
      toast.success(result.message);
    } finally {
      selecting.current = false;
      setSelectingKey(null);
    }
  };

  // The list closes on a press outside the bar.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: Event) => {
      if (barRef.current && !barRef.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  if (!barVisible(options, selected)) return null;

  const busySelected = selected !== null && selectingKey === selected.key;
  const disabled = !sessionId || busySelected;
  const many = options.length > 1;
  const shown = options.filter((option) => matchesSearch(option, query));

  const pillBody = (option: EndpointOption, withChevron: boolean) => {
    const { label, secondary } = labelOf(option);
    return (
      <>
        <ChannelIcon option={option} />
        <span className="qz-channel-pill__label">{label}</span>
        {secondary ? <span className="qz-channel-pill__secondary">{secondary}</span> : null}
        {!option.is_verified ? <span className="qz-channel-badge">{CHANNEL_TEXTS.unverified}</span> : null}
        {selectingKey === option.key ? <Loader2 className="qz-spin" size={14} aria-hidden /> : null}
        {withChevron ? <ChevronUp className="qz-channel-pill__chevron" size={14} aria-hidden /> : null}
      </>
    );
  };

  return (
    <div className="qz-delivery-bar" ref={barRef} data-qzchat-target="delivery-channels">
      {selected ? (
        <button
          type="button"
          className="qz-channel-pill"
          data-qzchat-delivery-channel-pill="true"
          data-qzchat-delivery-channel={labelOf(selected).label}
          aria-label={many ? CHANNEL_TEXTS.pillChoose : CHANNEL_TEXTS.pillActive}
          title={tooltipOf(selected)}
          disabled={disabled}
          aria-haspopup={many ? 'dialog' : undefined}
          aria-expanded={many ? open : undefined}
          onClick={many ? () => setOpen((value) => !value) : undefined}
        >
          {pillBody(selected, many)}
        </button>
      ) : (
        <button
          type="button"
          className="qz-channel-pill qz-channel-pill--empty"
          disabled={!sessionId}
          aria-haspopup="dialog"
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
        >
          {CHANNEL_TEXTS.choose}
          <ChevronUp className="qz-channel-pill__chevron" size={14} aria-hidden />
        </button>
      )}
      {open ? (
        <div className="qz-channel-list" role="dialog" aria-label={CHANNEL_TEXTS.listTitle}>
          <div className="qz-channel-list__head">
            <div>
              <div className="qz-channel-list__title">{CHANNEL_TEXTS.listTitle}</div>
              <div className="qz-channel-list__hint">{CHANNEL_TEXTS.listHint}</div>
            </div>
            <button
              type="button"
              className="qz-composer-icon-btn"
              aria-label={CHANNEL_TEXTS.close}
              onClick={() => setOpen(false)}
            >
              <X size={16} aria-hidden />
            </button>
          </div>
          {options.length > 5 ? (
            <label className="qz-channel-list__search">
              <Search size={14} aria-hidden />
              <input
                type="search"
                placeholder={CHANNEL_TEXTS.search}
                aria-label={CHANNEL_TEXTS.search}
                value={query}
                onChange={(event) => setQuery(event.target.value)}
              />
            </label>
          ) : null}
          <div className="qz-channel-list__section">{CHANNEL_TEXTS.available}</div>
          {shown.length ? (
            <ul className="qz-channel-list__items">
              {shown.map((option) => {
                const { label, secondary } = labelOf(option);
                const isSelected = selected?.key === option.key;
                return (
                  <li key={option.key}>
                    <button
                      type="button"
                      className={isSelected ? 'qz-channel-entry is-selected' : 'qz-channel-entry'}
                      data-qzchat-delivery-channel-option={option.key}
                      title={tooltipOf(option)}
                      disabled={!sessionId || selectingKey === option.key}
                      onClick={() => void choose(option).then(() => setOpen(false))}
                    >
                      <ChannelIcon option={option} />
                      <span className="qz-channel-entry__text">
                        <span className="qz-channel-entry__label">{isWebWidget(option) ? 'web' : label}</span>
                        {secondary ? <span className="qz-channel-entry__secondary">{secondary}</span> : null}
                      </span>
                      {!option.is_verified ? (
                        <span className="qz-channel-badge">{CHANNEL_TEXTS.unverified}</span>
                      ) : null}
                      {selectingKey === option.key ? <Loader2 className="qz-spin" size={14} aria-hidden /> : null}
                      {isSelected ? <Check className="qz-channel-entry__check" size={16} aria-hidden /> : null}
                    </button>
                  </li>
                );
              })}
            </ul>
          ) : (
            <div className="qz-channel-list__empty">{CHANNEL_TEXTS.nothing}</div>
          )}
        </div>
      ) : null}
    </div>
  );
}
