// The bubble's mount points for its cards: entity cards above the text, the call card below it, and the marks of
// the meta row (channel badges before the edit mark, call marks before the time, the delivery status after it).
import { memo, useMemo } from 'react';
import { messageCallOf } from '../../../api/decoders/callCard';
import type { AnyRecord } from '../../../api/records';
import { showsDelivery } from './bubbleCards';
import { CallCard } from './CallCard';
import { CallVoiceIndicator, TranscriptMark } from './CallMarks';
import { DeliveryStatus } from './DeliveryStatus';
import './cards.css';

export { EntityCards as BubbleEntityCards } from './EntityCards';
export { ChannelBadges as BubbleChannelBadges } from './ChannelBadges';

function BubbleCallCardInner({ message }: { message: AnyRecord }) {
  const call = useMemo(() => messageCallOf(message), [message]);
  return call ? <CallCard call={call} /> : null;
}

export const BubbleCallCard = memo(BubbleCallCardInner);

/** The transcript mark and the spoken-text indicator. */
export function BubbleCallMarks({ message }: { message: AnyRecord }) {
  return (
    <>
      <TranscriptMark message={message} />
      <CallVoiceIndicator message={message} />
    </>
  );
}

/** The delivery status, on the own side of the user's own or outgoing messages. */
export function BubbleDelivery({ message, own }: { message: AnyRecord; own: boolean }) {
  return own && showsDelivery(message) ? <DeliveryStatus message={message} /> : null;
}
