// One row of the client's request list.
import type { DeskRequestSummary } from '../../api/decoders/desk';
import { isOpenState, slaBadge } from './deskModel';
import { SlaText, StateBadge } from './deskParts';
import { DESK_TEXTS as T } from './deskTexts';

export function DeskRequestRow({ item, onOpen }: { item: DeskRequestSummary; onOpen: (id: number) => void }) {
  const urgent = isOpenState(item.state) && (item.priority === 'high' || item.priority === 'critical');
  const late = slaBadge(item.sla, item.state)?.tone === 'late';
  return (
    <li>
      <button
        type="button"
        className={`qz-desk-item${late ? ' qz-desk-item--late' : ''}`}
        onClick={() => onOpen(item.id)}
      >
        <span className="qz-desk-item__main">
          <span className="qz-desk-item__subject">
            {urgent ? (
              <span className="qz-desk-urgent">{item.priority === 'critical' ? T.critical : T.urgent}</span>
            ) : null}
            {item.subject}
          </span>
          <span className="qz-desk-item__meta">
            {[item.category.title, item.ref].filter(Boolean).join(' · ')} <SlaText sla={item.sla} state={item.state} />
          </span>
        </span>
        <StateBadge state={item.state} />
      </button>
    </li>
  );
}
