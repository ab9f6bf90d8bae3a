// The public link name: load, save, copy the link, clear it.
import { useEffect, useState } from 'react';
import { backendErrorText } from '../../api/errors';
import { linkNameGet, linkNameSet } from '../../api/groupApi';
import { asRecord } from '../../api/records';
import { copyTextToClipboard } from '../../desktop/files/actions';
import { buildChatLink } from '../../routes/chatRoutes';
import { PlainButton, ToneButton, toast } from '../../tolvane/ui';
import { PROFILE_SCREEN_TEXTS as T } from './texts';

const nameOf = (body: unknown): string => {
  const record = asRecord(body) ?? {};
  const value = asRecord(record.data)?.name ?? record.name;
  return typeof value === 'string' ? value.trim() : '';
};

export function LinkNameCard() {
  const [current, setCurrent] = useState('');
  const [input, setInput] = useState('');
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    let alive = true;
    linkNameGet({ suppressErrorAlert: true })
      .then((body) => {
        if (!alive) return;
        const name = nameOf(body);
        setCurrent(name);
        setInput(name);
      })
      .catch(() => undefined)
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, []);

  const save = async (name: string) => {
    setSaving(true);
    try {
      const body = await linkNameSet({ name }, { suppressErrorAlert: true });
      if (body.success === false) {
        toast.error(typeof body.err === 'string' && body.err ? body.err : T.saveNameFailed);
        return;
      }
      const answered = asRecord(body.data)?.name !== undefined || body.name !== undefined;
      const saved = answered ? nameOf(body) : name;
      setCurrent(saved);
      setInput(saved);
      toast.success(saved ? T.nameSaved : T.nameCleared);
    } catch (error) {
      toast.error(backendErrorText(error, T.saveNameFailed));
    } finally {
      setSaving(false);
    }
  };

  const link = current ? buildChatLink(`@${current}`) : '';
  const unchanged = input.trim().toLowerCase() === current.toLowerCase();
  return (
    <section className="qz-settings-card" aria-label={T.linkTitle}>
      <h3 className="qz-settings-card__title">{T.linkTitle}</h3>
      <p className="qz-settings-card__hint">{T.linkHint}</p>
      <div className="qz-settings-link-row">
        <span className="qz-settings-link-row__at" aria-hidden="true">
          @
        </span>
        <input
          className="qz-settings-input"
          aria-label={T.linkLabel}
          value={input}
          disabled={loading || saving}
          onChange={(event) => setInput(event.currentTarget.value.replace(/^@+/, ''))}
        />
        <ToneButton tone="primary" disabled={loading || saving || unchanged} onClick={() => void save(input.trim())}>
          {saving ? T.saving : T.save}
        </ToneButton>
      </div>
      {current ? (
        <div className="qz-settings-link-row">
          {link ? <span className="qz-settings-link-row__link">{link}</span> : null}
          {link ? (
            <PlainButton
              className="qz-settings-link-button"
              onClick={() =>
                void copyTextToClipboard(link).then((ok) => (ok ? toast.success(T.copied) : toast.error(T.copyFailed)))
              }
            >
              {T.copy}
            </PlainButton>
          ) : null}
          <PlainButton className="qz-settings-link-button" disabled={saving} onClick={() => void save('')}>
            {T.clear}
          </PlainButton>
        </div>
      ) : (
        <p className="qz-settings-card__hint">{T.nameRule}</p>
      )}
    </section>
  );
}
