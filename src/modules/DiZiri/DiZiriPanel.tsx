// The help-desk panel: the client of the open chat, the desk's init, the set-up, the request list, the create
// form (opened by drafts from the message menu) and one open request.
import './diZiri.css';
import { Plus } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { findClientPersonId } from '../../api/decoders/chatClients';
import type { DeskInit, DeskRequest } from '../../api/decoders/desk';
import { getMyPersonId } from '../../api/person';
import { Button, PlainButton } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { deskChatApi } from './deskApi';
import { DeskApiContext, useDeskApi } from './DeskApiContext';
import { DESK_EVENTS, deskDraftOf, takeHeldDeskDraft, type DeskDraft } from './deskDraft';
import { DeskNoticeBox, DeskSpinner } from './deskParts';
import { DeskRequestDetails } from './DeskRequestDetails';
import { DeskRequestForm } from './DeskRequestForm';
import { DeskRequestRow } from './DeskRequestRow';
import { DeskSetupCard } from './DeskSetupCard';
import { DESK_TEXTS as T } from './deskTexts';
import { useDeskInit, useDeskList } from './useDeskData';
import type { DeskNotices } from './useDeskRequest';

type PendingDraft = DeskDraft & { stamp: number };

function chatKeyOf(sessionId: string, chatData: ModulePanelProps['env']['chatData']): string {
  const key = sessionId || (typeof chatData?.session_key === 'string' ? chatData.session_key : '');
  return key.trim();
}

/** Drafts that arrive while the panel is mounted, and one held for it; each is stamped so the same message
 * chosen twice opens the form again. */
function usePendingDraft() {
  const [draft, setDraft] = useState<PendingDraft | null>(null);
  useEffect(() => {
    let counter = 0;
    const take = (detail: unknown) => {
      const found = deskDraftOf(detail);
      if (found) setDraft({ ...found, stamp: Date.now() + ++counter });
      return !!found;
    };
    take(takeHeldDeskDraft());
    const onDraft = (event: Event) => {
      if (take((event as CustomEvent<unknown>).detail)) event.preventDefault();
    };
    window.addEventListener(DESK_EVENTS.draft, onDraft);
    return () => window.removeEventListener(DESK_EVENTS.draft, onDraft);
  }, []);
  return [draft, setDraft] as const;
}

function notAllowedText(reason: string): string {
  if (reason === 'auth_required') return T.authRequired;
  if (reason === 'desk_forbidden') return T.forbidden;
  return T.disabled;
}

interface RequestsProps {
  personId: number | null;
  chatKey: string;
}

export function DeskClientRequests({ personId, chatKey }: RequestsProps) {
  const api = useDeskApi();
  const { init, error: initError, reload: reloadInit } = useDeskInit(api);
  const [draft, setDraft] = usePendingDraft();
  const [showClosed, setShowClosed] = useState(false);
  const [openId, setOpenId] = useState<number | null>(null);
  const [notices, setNotices] = useState<DeskNotices>({ success: '', error: '' });
  const allowed = !!init?.allowed && personId !== null;
  const { list, reload } = useDeskList(api, personId, allowed, showClosed);

  const openRequest = useCallback((id: number | null) => {
    setOpenId(id);
    setNotices({ success: '', error: '' });
  }, []);
  // A new list load closes an open request.
  useEffect(() => setOpenId(null), [personId, allowed, showClosed]);
  // A draft closes an open request and clears the success notice.
  useEffect(() => {
    if (!draft) return;
    setOpenId(null);
    setNotices((current) => ({ ...current, success: '' }));
  }, [draft]);

  if (personId === null) return <p className="qz-desk-muted">{T.noClient}</p>;
  if (!init) {
    if (initError) return <p className="qz-desk-notice qz-desk-notice--error">{initError}</p>;
    return (
      <p className="qz-desk-muted">
        <DeskSpinner /> {T.loading}
      </p>
    );
  }
  if (!init.allowed) {
    if (!init.needsSetup) return <p className="qz-desk-muted">{notAllowedText(init.reason)}</p>;
    const enabled = (text: string) => {
      void reloadInit().then((ok) =>
        setNotices(ok ? { success: text, error: '' } : { success: '', error: T.initFailed }),
      );
    };
    return (
      <>
        <DeskNoticeBox success={notices.success} error={notices.error} />
        <DeskSetupCard draftPending={!!draft} onEnabled={enabled} />
      </>
    );
  }
  if (draft) {
    const created = (request: DeskRequest | null, ref: string) => {
      setDraft(null);
      void reload().then(() => {
        if (request) openRequest(request.id);
        setNotices({ success: T.created(ref), error: '' });
      });
    };
    return (
      <DeskRequestForm
        key={draft.stamp}
        draft={draft}
        init={init}
        personId={personId}
        chatKey={chatKey}
        onCancel={() => setDraft(null)}
        onCreated={created}
      />
    );
  }
  if (openId !== null) {
    const back = () => {
      openRequest(null);
      void reload();
    };
    return (
      <DeskRequestDetails requestId={openId} init={init} notices={notices} setNotices={setNotices} onBack={back} />
    );
  }
  return (
    <DeskList
      init={init}
      list={list}
      notices={notices}
      showClosed={showClosed}
      actions={{ setShowClosed, openRequest, newDraft: () => setDraft({ messageId: 0, text: '', stamp: Date.now() }) }}
    />
  );
}

interface ListProps {
  init: DeskInit;
  list: ReturnType<typeof useDeskList>['list'];
  notices: DeskNotices;
  showClosed: boolean;
  actions: { setShowClosed: (value: boolean) => void; openRequest: (id: number) => void; newDraft: () => void };
}

function DeskList({ list, notices, showClosed, actions }: ListProps) {
  return (
    <>
      <header className="qz-desk-head">
        <span className="qz-desk-head__count">{list.total === 0 ? T.none : T.openOf(list.open, list.total)}</span>
        <Button size="sm" variant="outline" onClick={actions.newDraft}>
          <Plus size={14} aria-hidden="true" /> {T.newRequest}
        </Button>
      </header>
      <DeskNoticeBox success={notices.success} error={notices.error || list.error} />
      {list.loading ? (
        <p className="qz-desk-muted">
          <DeskSpinner /> {T.loading}
        </p>
      ) : list.items.length === 0 ? (
        list.error ? null : (
          <p className="qz-desk-muted">{T.emptyList}</p>
        )
      ) : (
        <ul className="qz-desk-list" aria-label={T.title}>
          {list.items.map((item) => (
            <DeskRequestRow key={item.id} item={item} onOpen={actions.openRequest} />
          ))}
        </ul>
      )}
      {list.total > list.open ? (
        <PlainButton className="qz-desk-toggle" onClick={() => actions.setShowClosed(!showClosed)}>
          {showClosed ? T.hideClosed : T.showClosed}
        </PlainButton>
      ) : null}
    </>
  );
}

export function DiZiriPanel({ env }: ModulePanelProps) {
  const personId = findClientPersonId(env.chatData, getMyPersonId());
  return (
    <DeskApiContext.Provider value={deskChatApi}>
      <div className="qz-desk" data-qz-module="DiZiri">
        <DeskClientRequests personId={personId} chatKey={chatKeyOf(env.sessionId, env.chatData)} />
      </div>
    </DeskApiContext.Provider>
  );
}
