// The card's "Тэги и группы": an editor for each that the person has (or that the user asked to add).
import { useEffect, useState } from 'react';
import type { CustomerPill } from '../../api/decoders/customerBlocks';
import { PlainButton } from '../../tolvane/ui';
import { PILL_TEXTS as T } from './noteTexts';
import { PillEditor } from './PillEditor';

interface Props {
  personId: number | null;
  tags: CustomerPill[];
  groups: CustomerPill[];
  onChanged: () => void;
}

export function TagsBlock({ personId, tags, groups, onChanged }: Props) {
  const [wantTags, setWantTags] = useState(false);
  const [wantGroups, setWantGroups] = useState(false);
  useEffect(() => {
    setWantTags(false);
    setWantGroups(false);
  }, [personId]);
  const showTags = wantTags || tags.length > 0;
  const showGroups = wantGroups || groups.length > 0;
  return (
    <section className="qz-client-block" aria-label={T.title}>
      <h3 className="qz-client-block__title">{T.title}</h3>
      {showTags ? <PillEditor kind="tag" personId={personId} items={tags} onChanged={onChanged} /> : null}
      {showGroups ? <PillEditor kind="group" personId={personId} items={groups} onChanged={onChanged} /> : null}
      {showTags && showGroups ? null : (
        <div className="qz-client-tools">
          {showTags ? null : (
            <PlainButton className="qz-client-block__action" onClick={() => setWantTags(true)}>
              {T.addTag}
            </PlainButton>
          )}
          {showGroups ? null : (
            <PlainButton className="qz-client-block__action" onClick={() => setWantGroups(true)}>
              {T.addGroup}
            </PlainButton>
          )}
        </div>
      )}
    </section>
  );
}
