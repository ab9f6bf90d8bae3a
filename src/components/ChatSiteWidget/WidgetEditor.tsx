// The site widget editor: the chat configuration, the button icon, the channels and own links, the operators.
import { ChevronDown, ChevronUp, Info, Trash2 } from 'lucide-react';
import { useId, useState } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { scalarText } from '../../lib/values';
import {
  displayTitle,
  handleOf,
  LABEL_MAX,
  limitReached,
  newLinkId,
  profileChoice,
  profilesOf,
  providerConnectorsOf,
  sortConnectors,
  URL_MAX,
  ENTRY_LIMIT,
  type WidgetDraft,
} from './widgetModel';
import { WIDGET_TEXTS as T } from './texts';

export interface WidgetEditorProps {
  answer: AnyRecord | null;
  draft: WidgetDraft;
  saving: boolean;
  onChange: (draft: WidgetDraft) => void;
}

const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];

function ProfileSelect({ answer, draft, saving, onChange }: WidgetEditorProps) {
  const id = useId();
  const profiles = profilesOf(answer);
  if (profiles.length < 2) return null;
  return (
    <div className="qz-widget-block">
      <label className="qz-widget-block__title" htmlFor={id}>
        {T.profile}
      </label>
      <select
        id={id}
        className="qz-settings-select"
        value={draft.widget_profile_code}
        disabled={saving}
        onChange={(event) => onChange({ ...draft, widget_profile_code: event.currentTarget.value })}
      >
        {profiles.map((profile) => {
          const choice = profileChoice(profile, draft.widget_profile_code);
          return (
            <option key={profile.code} value={profile.code} disabled={choice.disabled}>
              {profile.name + choice.suffix}
            </option>
          );
        })}
      </select>
    </div>
  );
}

function IconChoices({ answer, draft, saving, onChange }: WidgetEditorProps) {
  const choices = records(answer?.icon_choices);
  const name = useId();
  return (
    <fieldset className="qz-widget-block qz-widget-icons">
      <legend className="qz-widget-block__title">{T.icon}</legend>
      {choices.map((choice) => {
        const key = scalarText(choice.key);
        const url = scalarText(choice.url);
        return (
          <label key={key} className="qz-widget-icon">
            <input
              type="radio"
              name={name}
              checked={!draft.main_icon_gid && draft.main_icon_fallback === key}
              disabled={saving}
              onChange={() =>
                onChange({ ...draft, main_icon_gid: null, main_icon_fallback: key, main_icon_fallback_url: url })
              }
            />
            {url ? <img src={resolveApiUrl(url)} alt="" /> : null}
            <span>{scalarText(choice.label) || key}</span>
          </label>
        );
      })}
      {draft.main_icon_gid ? (
        <label className="qz-widget-icon">
          <input type="radio" name={name} checked readOnly />
          <span>{T.ownIcon}</span>
        </label>
      ) : null}
    </fieldset>
  );
}

function ConnectorList({ answer, draft, saving, onChange }: WidgetEditorProps) {
  const offered = sortConnectors(providerConnectorsOf(answer));
  const full = limitReached(draft);
  return (
    <ul className="qz-widget-list">
      {offered.map((connector) => {
        const title = displayTitle(connector);
        const entry = draft.connectors.find((item) => item.connector_uuid === connector.uuid);
        const toggle = () =>
          onChange({
            ...draft,
            connectors: entry
              ? draft.connectors.filter((item) => item !== entry)
              : [...draft.connectors, { connector_uuid: connector.uuid, label: title, icon_gid: null }],
          });
        return (
          <li key={connector.uuid} className="qz-widget-row" data-qzchat-widget-connector={connector.uuid}>
            <input
              type="checkbox"
              aria-label={entry ? T.remove(title) : T.add(title)}
              checked={Boolean(entry)}
              disabled={saving || (!entry && full)}
              onChange={toggle}
            />
            {connector.iconUrl ? (
              <img className="qz-widget-row__icon" src={resolveApiUrl(connector.iconUrl)} alt="" />
            ) : null}
            <span className="qz-widget-row__text">
              <span>{title}</span>
              <span>{handleOf(connector)}</span>
            </span>
            <input
              className="qz-settings-text qz-widget-row__label"
              aria-label={T.buttonText(title)}
              placeholder={title}
              maxLength={LABEL_MAX}
              disabled={!entry || saving}
              value={entry?.label ?? ''}
              onChange={(event) => {
                const label = event.currentTarget.value;
                onChange({
                  ...draft,
                  connectors: draft.connectors.map((item) => (item === entry ? { ...item, label } : item)),
                });
              }}
            />
          </li>
        );
      })}
    </ul>
  );
}

function OwnLinks({ draft, saving, onChange }: WidgetEditorProps) {
  const patch = (id: string, fields: { label?: string; url?: string }) =>
    onChange({
      ...draft,
      custom_actions: draft.custom_actions.map((item) => (item.id === id ? { ...item, ...fields } : item)),
    });
  return (
    <ul className="qz-widget-list">
      {draft.custom_actions.map((action) => (
        <li key={action.id} className="qz-widget-row qz-widget-row--link" data-qzchat-widget-link={action.id}>
          <input
            className="qz-settings-text"
            aria-label={T.linkName}
            placeholder={T.linkName}
            maxLength={LABEL_MAX}
            disabled={saving}
            value={action.label}
            onChange={(event) => patch(action.id, { label: event.currentTarget.value })}
          />
          <input
            className="qz-settings-text"
            aria-label={T.linkUrl}
            placeholder={T.linkUrl}
            maxLength={URL_MAX}
            inputMode="url"
            disabled={saving}
            value={action.url}
            onChange={(event) => patch(action.id, { url: event.currentTarget.value })}
          />
          <button
            type="button"
            className="qz-widget-icon-button"
            aria-label={T.removeLink}
            title={T.removeLink}
            disabled={saving}
            onClick={() =>
              onChange({ ...draft, custom_actions: draft.custom_actions.filter((item) => item !== action) })
            }
          >
            <Trash2 size={16} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}

function OperatorBox({ draft, saving, onChange }: WidgetEditorProps) {
  const [info, setInfo] = useState(false);
  const infoId = useId();
  if (draft.operator_channel === undefined) return null;
  return (
    <div className="qz-widget-operators">
      <label className="qz-settings-check">
        <input
          type="checkbox"
          checked={draft.operator_channel}
          disabled={saving}
          onChange={(event) => onChange({ ...draft, operator_channel: event.currentTarget.checked })}
        />
        {T.operators}
      </label>
      <button
        type="button"
        className="qz-widget-icon-button"
        aria-label={T.operatorsInfo}
        title={T.operatorsInfo}
        aria-expanded={info}
        aria-controls={infoId}
        onClick={() => setInfo((open) => !open)}
        onBlur={() => setInfo(false)}
        onKeyDown={(event) => event.key === 'Escape' && (event.stopPropagation(), setInfo(false))}
      >
        <Info size={16} aria-hidden="true" />
      </button>
      {info ? (
        <p id={infoId} role="tooltip" className="qz-widget-info">
          {T.operatorsText}
        </p>
      ) : null}
    </div>
  );
}

export function WidgetEditor(props: WidgetEditorProps) {
  const { answer, draft, saving, onChange } = props;
  const [open, setOpen] = useState(true);
  const offered = providerConnectorsOf(answer);
  const empty = offered.length === 0 && draft.custom_actions.length === 0;
  return (
    <div className="qz-widget-editor">
      <ProfileSelect {...props} />
      <IconChoices {...props} />
      <section className="qz-widget-block">
        <div className="qz-widget-fold">
          <span className="qz-widget-block__title">{T.channels}</span>
          <span className="qz-widget-fold__sub">
            {offered.length ? T.selectedOf(draft.connectors.length, offered.length) : T.noChannels}
          </span>
          <button
            type="button"
            className="qz-widget-icon-button"
            aria-expanded={open}
            aria-label={open ? T.fold : T.unfold}
            title={open ? T.fold : T.unfold}
            disabled={empty}
            onClick={() => setOpen((value) => !value)}
          >
            {open ? <ChevronUp size={16} aria-hidden="true" /> : <ChevronDown size={16} aria-hidden="true" />}
          </button>
        </div>
        {open ? (
          <>
            <ConnectorList {...props} />
            <OwnLinks {...props} />
            {empty ? <p className="qz-settings-status">{T.chatOnly}</p> : null}
          </>
        ) : null}
        {limitReached(draft) ? (
          <p className="qz-settings-status" data-qzchat-widget-limit="true">
            {T.limitPrefix + ENTRY_LIMIT + T.limitSuffix}
          </p>
        ) : (
          <button
            type="button"
            className="qz-settings-link-button qz-widget-add"
            disabled={saving}
            onClick={() => {
              setOpen(true);
              onChange({
                ...draft,
                custom_actions: [...draft.custom_actions, { id: newLinkId(), label: '', url: '', icon_gid: null }],
              });
            }}
          >
            {T.addLink}
          </button>
        )}
      </section>
      <OperatorBox {...props} />
    </div>
  );
}
