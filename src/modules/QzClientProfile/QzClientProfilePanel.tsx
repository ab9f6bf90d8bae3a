// The customer card panel: the customer chosen among the conversation's participants, the header with the
// person's name, presence and facts, the person data dialog and the card's blocks in the shown order.
import './qzClientProfile.css';
import './qzClientBlocks.css';
import { ListOrdered, Pencil, Users } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { CUSTOMER_PATHS, customerPost } from '../../api/customerApi';
import { customerCandidatesOf, type CustomerCandidate, type CustomerCard } from '../../api/decoders/customer';
import { getMyPersonId } from '../../api/person';
import { Button, PlainButton, toast, UserAvatar } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { BlockOrderDialog, type BlockEntry } from './BlockOrderDialog';
import { TechBlock } from './CardBlocks';
import { CardColumn, EXTENSION_PREFIX } from './CardColumn';
import { cardFactsOf, cardNameOf, cardSubtitleOf, shownOrderOf } from './cardModel';
import { useExtensionItems } from './ExtensionBlock';
import { PersonBar } from './PersonBar';
import { PersonDialog } from './PersonDialog';
import { BLOCKS, CARD_TEXTS as T } from './texts';
import { useCustomerCard, useCustomerVisit, useSavedBlockOrder } from './useCustomerCard';

function useChosenCandidate(candidates: CustomerCandidate[]) {
  const [chosen, setChosen] = useState<number | null>(candidates[0]?.personId ?? null);
  const known = candidates.some((candidate) => candidate.personId !== null && candidate.personId === chosen);
  const effective = known ? chosen : (candidates[0]?.personId ?? null);
  useEffect(() => {
    if (effective !== chosen) setChosen(effective);
  }, [effective, chosen]);
  const participant = candidates.find((candidate) => candidate.personId === effective) ?? candidates[0] ?? null;
  return { participant, choose: setChosen };
}

function SwitchMenu({ others, onChoose }: { others: CustomerCandidate[]; onChoose: (id: number) => void }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return undefined;
    const close = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);
  return (
    <div className="qz-client-switch" ref={box}>
      <Button variant="outline" size="sm" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Users size={14} aria-hidden="true" /> {T.switchMember}
      </Button>
      {open ? (
        <div className="qz-client-switch__menu" role="menu">
          {others.map((other) => (
            <PlainButton
              key={other.personId}
              role="menuitem"
              className="qz-client-switch__item"
              onClick={() => {
                setOpen(false);
                if (other.personId !== null) onChoose(other.personId);
              }}
            >
              <UserAvatar avatar={other.avatar} userName={other.userName || T.idPrefix + other.personId} />
              {other.userName || T.idPrefix + other.personId}
            </PlainButton>
          ))}
        </div>
      ) : null}
    </div>
  );
}

function CardHeader({ card, participant }: { card: CustomerCard; participant: CustomerCandidate | null }) {
  const name = cardNameOf(card, participant);
  const subtitle = cardSubtitleOf(card);
  return (
    <div className="qz-client-head">
      <UserAvatar className="qz-client-head__avatar" avatar={card.avatar || participant?.avatar} userName={name} />
      <div className="qz-client-head__text">
        <h2 className="qz-client-head__name">{name}</h2>
        {subtitle ? <p className="qz-client-head__subtitle">{subtitle}</p> : null}
      </div>
    </div>
  );
}

function Facts({ card }: { card: CustomerCard }) {
  const facts = cardFactsOf(card);
  return (
    <>
      {facts.length > 0 ? (
        <dl className="qz-client-facts">
          {facts.map((fact) => (
            <div key={fact.label} className="qz-client-facts__row">
              <dt>{fact.label}</dt>
              <dd>{fact.value}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      {card.description ? <p className="qz-client-description">{card.description}</p> : null}
    </>
  );
}

export function QzClientProfilePanel({ env }: ModulePanelProps) {
  const candidates = useMemo(() => customerCandidatesOf(env.chatData, getMyPersonId()), [env.chatData]);
  const { participant, choose } = useChosenCandidate(candidates);
  const personId = participant?.loadId ?? null;
  const employee = env.role === 'admin' || env.role === 'operator';
  const { loading, card, error, reload } = useCustomerCard(personId);
  const visit = useCustomerVisit(env.sessionId);
  const [savedOrder, applyOrder] = useSavedBlockOrder();
  const extensions = useExtensionItems(personId);
  const [editing, setEditing] = useState(false);
  const [ordering, setOrdering] = useState(false);
  const others = candidates.filter(
    (candidate, index, all) =>
      candidate.personId !== null &&
      candidate.personId !== participant?.personId &&
      all.findIndex((item) => item.personId === candidate.personId) === index,
  );
  // A card is shown only for the person it was loaded for.
  const shown = card && card.user.id === personId ? card : null;
  const blocks: BlockEntry[] = [
    ...BLOCKS,
    ...extensions.map((item) => ({ id: EXTENSION_PREFIX + item.id, title: item.title })),
  ];
  const order = shownOrderOf(
    savedOrder,
    blocks.map((block) => block.id),
  );
  const saveOrder = (next: string[]) => {
    applyOrder(next);
    customerPost(CUSTOMER_PATHS.cardBlocksSave, { order: next }, { quiet: true }).catch(() =>
      toast.error(T.orderFailed),
    );
  };

  let body;
  if (!participant || personId === null) {
    body = <Empty title={T.noClient} text={T.noData} />;
  } else if (error) {
    body = (
      <div className="qz-client-state">
        <h2 className="qz-client-head__name">{participant.userName || T.dash}</h2>
        <p role="alert">{error}</p>
        <Button variant="outline" size="sm" onClick={reload}>
          {T.retry}
        </Button>
      </div>
    );
  } else if (!shown) {
    body = loading ? <Empty title={T.loading} text={T.loading} /> : <Empty title="" text={T.noData} />;
  } else {
    body = (
      <>
        {employee ? <PersonBar personObjectUuid={participant.personObjectUuid} /> : null}
        <CardHeader card={shown} participant={participant} />
        <div className="qz-client-tools">
          <Button variant="outline" size="sm" onClick={() => setEditing(true)}>
            <Pencil size={14} aria-hidden="true" /> {T.edit}
          </Button>
          <Button variant="outline" size="sm" onClick={() => setOrdering(true)}>
            <ListOrdered size={14} aria-hidden="true" /> {T.order}
          </Button>
          {others.length > 0 ? <SwitchMenu others={others} onChoose={choose} /> : null}
        </div>
        <Facts card={shown} />
        <CardColumn
          card={shown}
          personId={personId}
          visit={visit}
          order={order}
          extensions={extensions}
          reload={reload}
        />
        <TechBlock card={shown} />
        {editing ? <PersonDialog card={shown} onClose={() => setEditing(false)} onSaved={reload} /> : null}
        {ordering ? (
          <BlockOrderDialog
            blocks={order.map((id) => blocks.find((block) => block.id === id) ?? { id, title: id })}
            onSave={saveOrder}
            onClose={() => setOrdering(false)}
          />
        ) : null}
      </>
    );
  }
  return (
    <div className="qz-client" data-qz-module="QzClientProfile" aria-busy={loading || undefined}>
      {body}
    </div>
  );
}

function Empty({ title, text }: { title: string; text: string }) {
  return (
    <div className="qz-client-state">
      {title ? <h2 className="qz-client-head__name">{title}</h2> : null}
      {text !== title ? <p className="qz-client-muted">{text}</p> : null}
    </div>
  );
}
