// Above the composer: through which outside channel the next message goes, and the choice of another one.
import { useEffect, useRef, useState } from 'react';
import { ChannelList } from './ChannelList';
import { ChannelPill } from './ChannelPill';
import { barVisible } from './endpoints';
import { useDeliveryChannels } from './useDeliveryChannels';
import './deliveryChannels.css';

export interface DeliveryChannelsBarProps {
  chatData: unknown;
  sessionId: string;
}

export function DeliveryChannelsBar({ chatData, sessionId }: DeliveryChannelsBarProps) {
  const { options, selected, selectingKey, choose } = useDeliveryChannels(chatData, sessionId);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const barRef = useRef<HTMLDivElement | null>(null);

  // The list and its search belong to one session.
  useEffect(() => {
    setOpen(false);
    setQuery('');
  }, [sessionId]);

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

  return (
    <div className="qz-delivery-bar" ref={barRef} data-qzchat-target="delivery-channels">
      <ChannelPill
        selected={selected}
        many={options.length > 1}
        selectingKey={selectingKey}
        hasSession={Boolean(sessionId)}
        open={open}
        onToggle={() => setOpen((value) => !value)}
      />
      {open ? (
        <ChannelList
          options={options}
          selected={selected}
          selectingKey={selectingKey}
          hasSession={Boolean(sessionId)}
          query={query}
          setQuery={setQuery}
          onChoose={(option) => void choose(option).then(() => setOpen(false))}
          onClose={() => setOpen(false)}
        />
      ) : null}
    </div>
  );
}
