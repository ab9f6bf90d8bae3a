// The lines of the chat: the common rule first, then each line with its state.
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../api/records';
import { scalarText } from '../../lib/values';
import { linesOf } from './hoursModel';
import { WH_TEXTS as T } from './texts';

export function LineList({
  schedule,
  onChoose,
}: {
  schedule: AnyRecord | null;
  onChoose: (code: string | null) => void;
}) {
  const project = asRecord(schedule?.project_policy) ?? asRecord(schedule?.policy) ?? {};
  const projectState = scalarText(asRecord(schedule?.project_state)?.hours_text) || T.bySchedule;
  const lines = linesOf(schedule, T.andMore);
  return (
    <div className="qz-hours-lines">
      <p className="qz-settings-section__desc">{T.listHint}</p>
      <ul className="qz-settings-rows">
        <li>
          <button type="button" className="qz-settings-rowbutton" onClick={() => onChoose(null)}>
            <span className="qz-settings-rowtext">
              <span>{T.allLines}</span>
              <span>{T.byDefault}</span>
            </span>
            <span className="qz-hours-state">{project.enabled ? projectState : T.aroundClock}</span>
          </button>
        </li>
        {lines.map((line) => (
          <li key={line.code}>
            <button type="button" className="qz-settings-rowbutton" onClick={() => onChoose(line.code)}>
              <span className="qz-settings-rowtext">
                <span>{line.name}</span>
                {line.channels ? <span>{line.channels}</span> : null}
              </span>
              <span className="qz-hours-state">
                {line.ownPolicy && line.enabled && !line.openNow ? (
                  <span className="qz-hours-dot" title={T.closedNow} aria-label={T.closedNow} role="img" />
                ) : null}
                {line.ownPolicy ? (line.enabled ? line.hoursText || T.ownSchedule : T.aroundClock) : T.likeAll}
              </span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
