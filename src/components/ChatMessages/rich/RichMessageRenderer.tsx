// `RichMessageRenderer`: the rich body of a message. It keeps the rich object an action answer brought back
// until the message's own `rich` changes; a body that is not ours renders nothing (the text stays).
import { useCallback, useMemo, useState } from 'react';
import { isRenderableRich, richObjectOf, type RichObject } from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { RichActions } from './RichActions';
import { RichBlockView } from './RichBlocks';
import { RequestCardView } from './RequestCard';
import { requestCardOf } from './requestCardModel';
import { TaskCard } from './TaskCard';
import { isTaskRich, isTaskRichMessage } from './taskCardModel';
import { actionTools } from './richLinks';
import { MESSAGE_ACTIONS, RichActionsContext, useRichActions } from './useRichActions';
import './rich.css';
import './richBlocks.css';
import './richCharts.css';
import './richCards.css';

export { isTaskRichMessage };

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

function RichBody({ rich, objectMessage }: { rich: RichObject; objectMessage?: AnyRecord | null }) {
  const request = requestCardOf(rich);
  if (request) return <RequestCardView card={request} />;
  if (!isRenderableRich(rich.raw)) return null;
  if (isTaskRich(rich)) return <TaskCard rich={rich} objectMessage={objectMessage} />;
  return (
    <>
      {rich.blocks.map((block) => (
        <RichBlockView key={block.key} block={block} />
      ))}
      <RichActions actions={rich.actions} listKey={MESSAGE_ACTIONS} />
    </>
  );
}

export function RichMessageRenderer({ rich, objectMessage }: RichMessageRendererProps) {
  const [current, replace] = useReplacedRich(rich);
  const actions = useRichActions(actionTools, replace);
  const decoded = useMemo(() => richObjectOf(current), [current]);
  if (!decoded || (!isRenderableRich(current) && !requestCardOf(decoded))) return null;
  return (
    <RichActionsContext.Provider value={actions}>
      <div className="qz-rich" data-qz-chat-rich="1" data-qz-object-no-scan="1">
        <RichBody rich={decoded} objectMessage={objectMessage} />
      </div>
    </RichActionsContext.Provider>
  );
}

export default RichMessageRenderer;
