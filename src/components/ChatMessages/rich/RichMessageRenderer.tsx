// `RichMessageRenderer`: the rich body of a message. It keeps the rich object an action answer brought back
// until the message's own `rich` changes; a body that is not ours renders nothing (the text stays).
import { useCallback, useMemo, useState } from 'react';
import { isRenderableRich, richObjectOf } from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { RichActions } from './RichActions';
import { RichBlockView } from './RichBlocks';
import { actionTools } from './richLinks';
import { MESSAGE_ACTIONS, RichActionsContext, useRichActions } from './useRichActions';
import './rich.css';

export interface RichMessageRendererProps {
  rich: unknown;
  /** An object message whose `data` and `snapshot` feed the task card. */
  objectMessage?: AnyRecord | null;
}

/** The replacement stays only while the message's rich is the one it replaced. */
function useReplacedRich(rich: unknown): [unknown, (next: AnyRecord) => void] {
  const [replaced, setReplaced] = useState<{ source: unknown; rich: AnyRecord } | null>(null);
  const replace = useCallback((next: AnyRecord) => setReplaced({ source: rich, rich: next }), [rich]);
  return [replaced && replaced.source === rich ? replaced.rich : rich, replace];
}

export function RichMessageRenderer({ rich }: RichMessageRendererProps) {
  const [current, replace] = useReplacedRich(rich);
  const actions = useRichActions(actionTools, replace);
  const decoded = useMemo(() => (isRenderableRich(current) ? richObjectOf(current) : null), [current]);
  if (!decoded) return null;
  return (
    <RichActionsContext.Provider value={actions}>
      <div className="qz-rich" data-qz-chat-rich="1" data-qz-object-no-scan="1">
        {decoded.blocks.map((block) => (
          <RichBlockView key={block.key} block={block} />
        ))}
        <RichActions actions={decoded.actions} listKey={MESSAGE_ACTIONS} />
      </div>
    </RichActionsContext.Provider>
  );
}

export default RichMessageRenderer;
