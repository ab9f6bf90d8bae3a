// The groups window's sections "my", "create" and "rights".
import { X } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { getApiErrorMessage } from '../../api/errors';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { chatSettingsApi } from '../../api/settings';
import { asRecord, type AnyRecord } from '../../api/records';
import { ToneButton } from '../../tolvane/ui';
import {
  createGroup,
  loadMyGroups,
  participantOf,
  resultName,
  searchPeople,
  type GroupRow,
  type Participant,
} from './groupsApi';
import { SettingsActions, SettingsField, SettingsSection } from './SettingsLayout';
import { GROUPS_TEXTS as T, POLICY_OPTIONS } from './texts';
import { useDebounced } from './useDebounced';

const firstLetter = (name: string, fallback: string) => (name.trim().charAt(0) || fallback).toUpperCase();
const failureOf = (error: unknown) => getApiErrorMessage(error, 'unknown_error');

export function MyGroups({ onOpen }: { onOpen: (sessionId: string) => void }) {
  const [q, setQ] = useState('');
  const [onlyManage, setOnlyManage] = useState(false);
  const query = useDebounced(q, 300, (value) => value === '');
  const [rows, setRows] = useState<GroupRow[]>([]);
  const [error, setError] = useState('');
  const [loading, setLoading] = useState(true);
  const searchId = useId();
  useEffect(() => {
    let alive = true;
    setLoading(true);
    loadMyGroups(query, onlyManage).then(
      (list) => alive && (setRows(list), setError(''), setLoading(false)),
      (failure: unknown) => alive && (setRows([]), setError(failureOf(failure)), setLoading(false)),
    );
    return () => {
      alive = false;
    };
  }, [query, onlyManage]);
  return (
    <>
      <SettingsField label={T.search} htmlFor={searchId}>
        <input
          id={searchId}
          className="qz-settings-text"
          type="search"
          placeholder={T.searchPlaceholder}
          value={q}
          onChange={(event) => setQ(event.currentTarget.value)}
        />
      </SettingsField>
      <label className="qz-settings-check">
        <input type="checkbox" checked={onlyManage} onChange={(event) => setOnlyManage(event.currentTarget.checked)} />
        {T.onlyManage}
      </label>
      {error ? (
        <p className="qz-settings-status qz-settings-status--error">
          {T.loadFailed}: {error}
        </p>
      ) : !loading && rows.length === 0 ? (
        <p className="qz-settings-status">{T.empty}</p>
      ) : null}
      <ul className="qz-settings-rows">
        {rows.map((row, index) => (
          <li key={`${row.sessionId}:${index}`}>
            <button type="button" className="qz-settings-rowbutton" onClick={() => onOpen(row.sessionId)}>
              <span className="qz-settings-letter" aria-hidden="true">
                {firstLetter(row.name, 'G')}
              </span>
              {row.icon ? (
                <img
                  className="qz-settings-rowicon"
                  src={resolveApiUrl(row.icon)}
                  alt={row.providerTitle || T.outsideChannel}
                  title={row.providerTitle || T.outsideChannel}
                />
              ) : null}
              <span className="qz-settings-rowtext">
                <span>{row.name}</span>
                <span>{[row.role || T.memberFallback, row.providerTitle].filter(Boolean).join(' · ')}</span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </>
  );
}

export function CreateGroup(props: { onCreated: (sessionId: string) => void; onBusy: (busy: boolean) => void }) {
  const [name, setName] = useState('');
  const [q, setQ] = useState('');
  const [chosen, setChosen] = useState<Participant[]>([]);
  const [results, setResults] = useState<AnyRecord[]>([]);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const nameId = useId();
  const searchId = useId();
  const query = useDebounced(q.trim(), 300, (value) => value.length < 2);
  useEffect(() => {
    if (query.length < 2) {
      setResults([]);
      return undefined;
    }
    let alive = true;
    searchPeople(query).then(
      (list) => alive && setResults(list),
      () => alive && setResults([]),
    );
    return () => {
      alive = false;
    };
  }, [query]);
  const toggle = (row: AnyRecord) => {
    const participant = participantOf(row, T.noName, T.botFallback);
    if (!participant) return;
    setChosen((current) =>
      current.some((entry) => entry.key === participant.key)
        ? current.filter((entry) => entry.key !== participant.key)
        : [...current, participant],
    );
  };
  const submit = async () => {
    const title = name.trim();
    if (!title) return setError(T.nameEmpty);
    setSaving(true);
    props.onBusy(true);
    setError('');
    try {
      const sessionId = await createGroup(title, chosen);
      if (!sessionId) throw new Error(T.noSession);
      setName('');
      setQ('');
      setChosen([]);
      props.onCreated(sessionId);
    } catch (failure) {
      setError(failureOf(failure));
    } finally {
      setSaving(false);
      props.onBusy(false);
    }
  };
  return (
    <>
      <SettingsField label={T.name} htmlFor={nameId} required error={error ? `${T.failed}: ${error}` : undefined}>
        <input
          id={nameId}
          className="qz-settings-text"
          placeholder={T.namePlaceholder}
          value={name}
          onChange={(event) => setName(event.currentTarget.value)}
        />
      </SettingsField>
      <SettingsSection title={T.participants} description={T.participantsHint}>
        <SettingsField label={T.search} htmlFor={searchId}>
          <input
            id={searchId}
            className="qz-settings-text"
            type="search"
            placeholder={T.participantsPlaceholder}
            value={q}
            onChange={(event) => setQ(event.currentTarget.value)}
          />
        </SettingsField>
        {chosen.length ? (
          <div className="qz-settings-chips">
            {chosen.map((entry) => (
              <button
                type="button"
                key={entry.key}
                className="qz-settings-chip"
                aria-label={T.remove + entry.name}
                onClick={() => setChosen((current) => current.filter((other) => other.key !== entry.key))}
              >
                {entry.name}
                <X size={14} aria-hidden="true" />
              </button>
            ))}
          </div>
        ) : null}
        <ul className="qz-settings-rows">
          {results.map((row, index) => {
            const shown = resultName(row) || T.noName;
            const participant = participantOf(row, T.noName, T.botFallback);
            const picked = participant !== null && chosen.some((entry) => entry.key === participant.key);
            return (
              <li key={index}>
                <button
                  type="button"
                  className="qz-settings-rowbutton"
                  aria-pressed={picked}
                  onClick={() => toggle(row)}
                >
                  <span className="qz-settings-letter" aria-hidden="true">
                    {firstLetter(shown, '?')}
                  </span>
                  <span className="qz-settings-rowtext">
                    <span>{shown}</span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      </SettingsSection>
      <SettingsActions>
        <ToneButton tone="primary" disabled={saving || !name.trim()} onClick={() => void submit()}>
          {saving ? T.creating : T.create}
        </ToneButton>
      </SettingsActions>
    </>
  );
}

export function GroupRights({ onBusy }: { onBusy: (busy: boolean) => void }) {
  const [value, setValue] = useState<string | null>(null);
  const [options, setOptions] = useState(POLICY_OPTIONS);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  useEffect(() => {
    let alive = true;
    chatSettingsApi.generalSettingsGet().then(
      (data) => {
        if (!alive) return;
        const record = asRecord(data) ?? {};
        const policy = typeof record.group_create_policy === 'string' ? record.group_create_policy : '';
        setValue(policy || 'staff');
        const given = Array.isArray(record.group_create_policy_options)
          ? record.group_create_policy_options
              .map(asRecord)
              .filter((entry): entry is AnyRecord => entry !== null)
              .map((entry) => ({ value: String(entry.value ?? ''), label: String(entry.label ?? entry.value ?? '') }))
          : [];
        if (given.length) setOptions(given);
      },
      (failure: unknown) => {
        if (!alive) return;
        setValue('staff');
        setError(failureOf(failure));
      },
    );
    return () => {
      alive = false;
    };
  }, []);
  const choose = (next: string) => {
    if (saving || next === value) return;
    const previous = value;
    setValue(next);
    setSaving(true);
    onBusy(true);
    setError('');
    chatSettingsApi
      .generalSettingsSave({ group_create_policy: next })
      .catch((failure: unknown) => {
        setValue(previous);
        setError(`${T.saveFailed}: ${failureOf(failure)}`);
      })
      .finally(() => {
        setSaving(false);
        onBusy(false);
      });
  };
  return (
    <SettingsSection title={T.rightsItem}>
      <div
        className="qz-settings-radios"
        role="radiogroup"
        aria-label={T.rightsItem}
        id="group-create-policy"
        tabIndex={-1}
      >
        {options.map((option) => (
          <label key={option.value} className="qz-settings-check">
            <input
              type="radio"
              name="qz-group-create-policy"
              checked={value === option.value}
              disabled={saving || value === null}
              onChange={() => choose(option.value)}
            />
            {option.label}
          </label>
        ))}
      </div>
      {error ? <p className="qz-settings-status qz-settings-status--error">{error}</p> : null}
    </SettingsSection>
  );
}
