// The card's block column in the shown order: contacts, visit, companies, pipelines (nothing in this client),
// tags and groups, notes and the extension tables.
import { useMemo } from 'react';
import { customerContactsOf, type CustomerCard, type CustomerVisit } from '../../api/decoders/customer';
import { notesPageOf, personPillsOf, type ExtensionItem } from '../../api/decoders/customerBlocks';
import { VisitBlock } from './CardBlocks';
import { phoneLineAccountOf } from './cardModel';
import { CompaniesBlock } from './CompaniesBlock';
import { ContactsBlock } from './ContactsBlock';
import { ExtensionBlock } from './ExtensionBlock';
import { NotesBlock } from './NotesBlock';
import { TagsBlock } from './TagsBlock';

interface Props {
  card: CustomerCard;
  personId: number;
  visit: CustomerVisit | null;
  order: string[];
  extensions: ExtensionItem[];
  reload: () => void;
}

export const EXTENSION_PREFIX = 'mod:';

export function CardColumn({ card, personId, visit, order, extensions, reload }: Props) {
  const contacts = useMemo(() => customerContactsOf(card.raw), [card]);
  const notes = useMemo(() => notesPageOf(card.raw.notes), [card]);
  const tags = useMemo(() => personPillsOf(card.raw.tags, 'tag'), [card]);
  const groups = useMemo(() => personPillsOf(card.raw.groups, 'group'), [card]);
  const lineAccount = phoneLineAccountOf(card);
  return (
    <>
      {order.map((id) => {
        if (id === 'visit') return <VisitBlock key={id} visit={visit} />;
        if (id === 'contacts') {
          return <ContactsBlock key={id} personId={personId} initial={contacts} lineAccount={lineAccount} />;
        }
        if (id === 'companies') return <CompaniesBlock key={id} personId={personId} />;
        if (id === 'notes') return <NotesBlock key={id} personId={personId} initial={notes} />;
        if (id === 'tags') {
          return <TagsBlock key={id} personId={personId} tags={tags} groups={groups} onChanged={reload} />;
        }
        const extension = id.startsWith(EXTENSION_PREFIX)
          ? extensions.find((item) => EXTENSION_PREFIX + item.id === id)
          : undefined;
        if (extension) return <ExtensionBlock key={`${personId}:${id}`} item={extension} personId={personId} />;
        return null;
      })}
    </>
  );
}
