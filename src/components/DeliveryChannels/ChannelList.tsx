// The list of channels the pill opens: a search from six options on, the options with their marks, and the close.
import { Check, Loader2, Search, X } from 'lucide-react';
import { ChannelIcon } from './ChannelPill';
import { CHANNEL_TEXTS, isWebWidget, labelOf, matchesSearch, tooltipOf, type EndpointOption } from './endpoints';

export interface ChannelListProps {
  options: EndpointOption[];
  selected: EndpointOption | null;
  selectingKey: string | null;
  hasSession: boolean;
  /** The search text, kept by the bar while the list is closed. */
  query: string;
  setQuery: (query: string) => void;
  onChoose: (option: EndpointOption) => void;
  onClose: () => void;
}

export function ChannelList(props: ChannelListProps) {
  const { options, selected, selectingKey, hasSession, query, setQuery, onChoose, onClose } = props;
  const shown = options.filter((option) => matchesSearch(option, query));
  return (
    <div className="qz-channel-list" role="dialog" aria-label={CHANNEL_TEXTS.listTitle}>
      <div className="qz-channel-list__head">
        <div>
          <div className="qz-channel-list__title">{CHANNEL_TEXTS.listTitle}</div>
          <div className="qz-channel-list__hint">{CHANNEL_TEXTS.listHint}</div>
        </div>
        <button type="button" className="qz-composer-icon-btn" aria-label={CHANNEL_TEXTS.close} onClick={onClose}>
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
                  disabled={!hasSession || selectingKey === option.key}
                  onClick={() => onChoose(option)}
                >
                  <ChannelIcon option={option} />
                  <span className="qz-channel-entry__text">
                    <span className="qz-channel-entry__label">{isWebWidget(option) ? 'web' : label}</span>
                    {secondary ? <span className="qz-channel-entry__secondary">{secondary}</span> : null}
                  </span>
                  {!option.is_verified ? <span className="qz-channel-badge">{CHANNEL_TEXTS.unverified}</span> : null}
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
  );
}
