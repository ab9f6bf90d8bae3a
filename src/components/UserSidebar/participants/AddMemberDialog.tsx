// The dialog that adds a user (as a customer or an operator) or a bot to the group, from the user search.
import { Bot, UserRound } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { users } from '../../../api/chatApi';
import { userSearchEntriesOf, type GroupCounts, type GroupParticipant } from '../../../api/decoders/groupMembers';
import { sessionParticipantAdd } from '../../../api/groupApi';
import { Button, cn, DialogShell, QzInput, qzLiteModal, toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { QUIET } from '../groupRefresh';
import {
  asksMixedQuestion,
  roleLabelOf,
  splitHits,
  type AddRole,
  type BotHit,
  type UserHit,
} from './participantsModel';
import { MEMBERS_TEXTS as T } from './texts';

const SEARCH_DELAY_MS = 250;

interface Props {
  sessionId: string;
  members: readonly GroupParticipant[];
  counts: GroupCounts;
  onClose: () => void;
  onDone: (answer: unknown) => void;
  onBusy: (busy: boolean) => void;
}

type Search = { query: string; done: boolean; entries: ReturnType<typeof userSearchEntriesOf> };

function useUserSearch(query: string): Search {
  const [result, setResult] = useState<Search>({ query: '', done: false, entries: [] });
  const seq = useRef(0);
  useEffect(() => {
    const mine = ++seq.current;
    const timer = setTimeout(() => {
      const text = query.trim();
      if (!text) {
        setResult({ query: '', done: false, entries: [] });
        return;
      }
      users({ params: { search: text, page: 1, perPage: 20 }, config: QUIET }).then(
        (answer) => {
          if (mine === seq.current) setResult({ query: text, done: true, entries: userSearchEntriesOf(answer) });
        },
        (error: unknown) => {
          if (mine !== seq.current) return;
          toast.error(failureText(error, T.searchFailed));
          setResult({ query: text, done: true, entries: [] });
        },
      );
    }, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [query]);
  return result;
}

function HitButton({
  label,
  note,
  icon,
  disabled,
  onPick,
}: {
  label: string;
  note: string;
  icon: 'user' | 'bot';
  disabled?: boolean;
  onPick: () => void;
}) {
  return (
    <li>
      <button
        type="button"
        className={cn('qz-sidebar-hit', disabled && 'qz-sidebar-hit--dim')}
        aria-disabled={disabled ? 'true' : undefined}
        onClick={() => (disabled ? undefined : onPick())}
      >
        <span className="qz-sidebar-hit__icon" aria-hidden="true">
          {icon === 'bot' ? <Bot size={16} /> : <UserRound size={16} />}
        </span>
        <span className="qz-sidebar-hit__text">
          <span className="qz-sidebar-hit__name">{label}</span>
          {note ? <span className="qz-sidebar-hit__note">{note}</span> : null}
        </span>
      </button>
    </li>
  );
}

export function AddMemberDialog({ sessionId, members, counts, onClose, onDone, onBusy }: Props) {
  const [role, setRole] = useState<AddRole>('customer');
  const [query, setQuery] = useState('');
  const [busy, setBusy] = useState(false);
  const search = useUserSearch(query);
  const searchRef = useRef<HTMLInputElement>(null);
  const hits = splitHits(search.entries, members, counts.groupBots);
  const shown = search.query && search.query === query.trim();

  const run = async (body: Record<string, unknown>, done: string, fallback: string) => {
    setBusy(true);
    onBusy(true);
    try {
      const answer = await sessionParticipantAdd(body, QUIET);
      toast.success(done);
      onDone(answer);
      onClose();
    } catch (failure) {
      toast.error(failureText(failure, fallback));
    } finally {
      setBusy(false);
      onBusy(false);
    }
  };

  const pickUser = async (hit: UserHit) => {
    if (busy) return;
    if (asksMixedQuestion(members, role, counts.isGroup)) {
      const sure = await qzLiteModal.confirm({
        title: T.mixedQuestion,
        successText: T.addConfirm,
        cancelText: T.cancel,
      });
      if (!sure) return;
    }
    if (!(hit.personId > 0)) {
      toast.error(T.noPersonId);
      return;
    }
    await run({ session_id: sessionId, person_id: hit.personId, role }, T.added, T.addFailed);
  };

  const pickBot = async (hit: BotHit) => {
    if (busy) return;
    if (hit.identity === null) {
      toast.error(T.noBotIdentity);
      return;
    }
    await run({ session_id: sessionId, identity_id: hit.identity, role: 'bot' }, T.botAdded, T.addBotFailed);
  };

  return (
    <DialogShell
      open
      title={T.addTitle}
      onOpenChange={(open) => (open ? undefined : onClose())}
      closeDisabled={busy}
      initialFocusRef={searchRef}
      panelClassName="qz-sidebar-dialog"
      footer={
        <Button type="button" variant="ghost" onClick={onClose} disabled={busy}>
          {T.close}
        </Button>
      }
    >
      <div className="qz-sidebar-dialog__form">
        <div className="qz-sidebar-segments" role="radiogroup" aria-label={T.addRole}>
          {(['customer', 'operator'] as const).map((value) => (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={role === value}
              className={cn('qz-sidebar-segments__item', role === value && 'qz-sidebar-segments__item--on')}
              onClick={() => setRole(value)}
            >
              {value === 'customer' ? T.addAsCustomer : T.addAsOperator}
            </button>
          ))}
        </div>
        {counts.isGroup ? (
          <p className="qz-sidebar-card__hint">
            {T.groupBots(counts.groupBots.length, counts.availableSenders.length)}
          </p>
        ) : null}
        <QzInput
          label={T.searchLabel}
          placeholder={T.search}
          type="search"
          value={query}
          onChange={(event) => setQuery(event.currentTarget.value)}
          disabled={busy}
          ref={searchRef}
        />
        {shown && hits.users.length ? (
          <section aria-label={T.users}>
            <h4 className="qz-sidebar-dialog__section">{T.users}</h4>
            <ul className="qz-sidebar-hits">
              {hits.users.map((hit) => (
                <HitButton
                  key={hit.key}
                  label={hit.name}
                  note={roleLabelOf(hit.role)}
                  icon="user"
                  onPick={() => void pickUser(hit)}
                />
              ))}
            </ul>
          </section>
        ) : null}
        {shown && hits.bots.length ? (
          <section aria-label={T.bots}>
            <h4 className="qz-sidebar-dialog__section">{T.bots}</h4>
            <ul className="qz-sidebar-hits">
              {hits.bots.map((hit) => (
                <HitButton
                  key={hit.key}
                  label={hit.name}
                  note={hit.identity === null ? T.botNoIdentity : T.botAsMember}
                  icon="bot"
                  disabled={hit.identity === null}
                  onPick={() => void pickBot(hit)}
                />
              ))}
            </ul>
            {!hits.users.length ? <p className="qz-sidebar-card__hint">{T.botsHint}</p> : null}
          </section>
        ) : null}
        {shown && search.done && !hits.users.length && !hits.bots.length ? (
          <p className="qz-sidebar-card__hint">{T.nothingFound}</p>
        ) : null}
      </div>
    </DialogShell>
  );
}
