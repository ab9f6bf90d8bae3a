// The channel pill: the selected channel (a button that opens the list when there are more), or the empty pill that
// asks for a choice.
import { ChevronUp, Loader2, MessageCircle } from 'lucide-react';
import { CHANNEL_TEXTS, labelOf, tooltipOf, type EndpointOption } from './endpoints';

export function ChannelIcon({ option }: { option: EndpointOption }) {
  if (option.channel_icon && /^(https?:|data:image\/|\/)/.test(option.channel_icon))
    return <img className="qz-channel-icon" src={option.channel_icon} alt="" />;
  return (
    <span className="qz-channel-icon qz-channel-icon--glyph" aria-hidden>
      <MessageCircle size={14} />
    </span>
  );
}

function PillBody({ option, busy, withChevron }: { option: EndpointOption; busy: boolean; withChevron: boolean }) {
  const { label, secondary } = labelOf(option);
  return (
    <>
      <ChannelIcon option={option} />
      <span className="qz-channel-pill__label">{label}</span>
      {secondary ? <span className="qz-channel-pill__secondary">{secondary}</span> : null}
      {!option.is_verified ? <span className="qz-channel-badge">{CHANNEL_TEXTS.unverified}</span> : null}
      {busy ? <Loader2 className="qz-spin" size={14} aria-hidden /> : null}
      {withChevron ? <ChevronUp className="qz-channel-pill__chevron" size={14} aria-hidden /> : null}
    </>
  );
}

export interface ChannelPillProps {
  selected: EndpointOption | null;
  /** More than one option: the pill opens the list. */
  many: boolean;
  selectingKey: string | null;
  hasSession: boolean;
  open: boolean;
  onToggle: () => void;
}

export function ChannelPill({ selected, many, selectingKey, hasSession, open, onToggle }: ChannelPillProps) {
  if (!selected)
    return (
      <button
        type="button"
        className="qz-channel-pill qz-channel-pill--empty"
        disabled={!hasSession}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={onToggle}
      >
        {CHANNEL_TEXTS.choose}
        <ChevronUp className="qz-channel-pill__chevron" size={14} aria-hidden />
      </button>
    );
  const busySelected = selectingKey === selected.key;
  return (
    <button
      type="button"
      className="qz-channel-pill"
      data-qzchat-delivery-channel-pill="true"
      data-qzchat-delivery-channel={labelOf(selected).label}
      aria-label={many ? CHANNEL_TEXTS.pillChoose : CHANNEL_TEXTS.pillActive}
      title={tooltipOf(selected)}
      disabled={!hasSession || busySelected}
      aria-haspopup={many ? 'dialog' : undefined}
      aria-expanded={many ? open : undefined}
      onClick={many ? onToggle : undefined}
    >
      <PillBody option={selected} busy={busySelected} withChevron={many} />
    </button>
  );
}
