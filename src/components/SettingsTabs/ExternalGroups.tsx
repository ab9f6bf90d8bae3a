// The groups window's "external" section: groups of connected outside channels brought into the chat.
import { useCallback, useEffect, useId, useState } from 'react';
import { getApiErrorMessage } from '../../api/errors';
import { ToneButton } from '../../tolvane/ui';
import {
  loadExternalConnectors,
  loadExternalGroups,
  registerExternalGroup,
  syncExternalGroups,
  type ExternalConnector,
  type ExternalGroup,
} from './groupsApi';
import { SettingsActions, SettingsField, SettingsNotice, SettingsSection } from './SettingsLayout';
import { GROUPS_TEXTS as T } from './texts';

const failureOf = (error: unknown) => getApiErrorMessage(error, 'unknown_error');

export function ExternalGroups({ onOpen }: { onOpen: (sessionId: string) => void }) {
  const [connectors, setConnectors] = useState<ExternalConnector[] | null>(null);
  const [selected, setSelected] = useState('');
  const [groups, setGroups] = useState<ExternalGroup[]>([]);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [chatId, setChatId] = useState('');
  const [title, setTitle] = useState('');
  const selectId = useId();
  const idId = useId();
  const titleId = useId();

  useEffect(() => {
    let alive = true;
    loadExternalConnectors().then(
      (list) => {
        if (!alive) return;
        setConnectors(list);
        setSelected((current) => current || list[0]?.uuid || '');
      },
      (failure: unknown) => alive && (setConnectors([]), setError(failureOf(failure))),
    );
    return () => {
      alive = false;
    };
  }, []);
  const reload = useCallback(() => {
    if (!selected) return Promise.resolve();
    return loadExternalGroups(selected).then(
      (list) => (setGroups(list), setError('')),
      (failure: unknown) => (setGroups([]), setError(failureOf(failure))),
    );
  }, [selected]);
  useEffect(() => {
    void reload();
  }, [reload]);

  const connector = connectors?.find((entry) => entry.uuid === selected) ?? null;
  const run = (step: () => Promise<unknown>) => {
    setBusy(true);
    step()
      .then(reload, (failure: unknown) => setError(failureOf(failure)))
      .finally(() => setBusy(false));
  };
  const manualReady = chatId.trim() !== '' && (!connector?.titleRequired || title.trim() !== '');
  return (
    <>
      <SettingsField label={T.channel} htmlFor={selectId} description={connector?.manualHint || T.botMustBeMember}>
        <select
          id={selectId}
          className="qz-settings-select"
          value={selected}
          onChange={(event) => setSelected(event.currentTarget.value)}
        >
          {connectors?.length ? (
            connectors.map((entry) => (
              <option key={entry.uuid} value={entry.uuid}>
                {(entry.title || entry.uuid) + (entry.username ? ` · @${entry.username}` : '')}
              </option>
            ))
          ) : (
            <option value="">{T.noChannels}</option>
          )}
        </select>
      </SettingsField>
      {connector?.canSync ? (
        <SettingsActions>
          <ToneButton tone="secondary" disabled={busy} onClick={() => run(() => syncExternalGroups(connector.uuid))}>
            {busy ? T.syncing : connector.syncLabel || T.syncList}
          </ToneButton>
        </SettingsActions>
      ) : null}
      {connector?.canManual ? (
        <SettingsSection title={T.manualTitle} description={T.manualHint}>
          <SettingsField label={T.manualId} htmlFor={idId}>
            <input
              id={idId}
              className="qz-settings-text"
              placeholder={connector.idPlaceholder || T.manualIdPlaceholder}
              value={chatId}
              onChange={(event) => setChatId(event.currentTarget.value)}
            />
          </SettingsField>
          <SettingsField label={T.manualName} htmlFor={titleId} required={connector.titleRequired}>
            <input
              id={titleId}
              className="qz-settings-text"
              placeholder={connector.titlePlaceholder || T.manualNamePlaceholder}
              value={title}
              onChange={(event) => setTitle(event.currentTarget.value)}
            />
          </SettingsField>
          <SettingsActions>
            <ToneButton
              tone="primary"
              disabled={busy || !manualReady}
              onClick={() =>
                run(async () => {
                  await registerExternalGroup(connector.uuid, chatId.trim(), title);
                  setChatId('');
                  setTitle('');
                })
              }
            >
              {connector.manualLabel || T.manualAdd}
            </ToneButton>
          </SettingsActions>
        </SettingsSection>
      ) : null}
      <SettingsSection title={T.connected}>
        {connectors !== null && connectors.length === 0 && !error ? (
          <SettingsNotice title={T.noConnectors} text={T.noConnectorsHint} />
        ) : error ? (
          <p className="qz-settings-status qz-settings-status--error">
            {T.loadFailed}: {error}
          </p>
        ) : groups.length === 0 ? (
          <p className="qz-settings-status">{T.noGroups}</p>
        ) : (
          <ul className="qz-settings-rows">
            {groups.map((group, index) => (
              <li key={`${group.sessionId}:${index}`}>
                <button type="button" className="qz-settings-rowbutton" onClick={() => onOpen(group.sessionId)}>
                  <span className="qz-settings-rowtext">
                    <span>{group.title || T.untitled}</span>
                    <span>{T.idPrefix + group.externalId}</span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </SettingsSection>
    </>
  );
}
