// The person data dialog. It stays open with what was typed until the save succeeds; a failed save shows its
// error inside the dialog, and the typed values stay.
import { useState, type FormEvent } from 'react';
import { CUSTOMER_PATHS, customerPost } from '../../api/customerApi';
import type { CustomerCard } from '../../api/decoders/customer';
import { Button, DialogShell, QzInput, toast } from '../../tolvane/ui';
import { CARD_TEXTS as T } from './texts';

interface Props {
  card: CustomerCard;
  onClose: () => void;
  onSaved: () => void;
}

const FIELDS = [
  { key: 'public_name', label: T.nick, placeholder: T.nickPlaceholder },
  { key: 'last_name', label: T.lastName },
  { key: 'first_name', label: T.firstName },
  { key: 'middle_name', label: T.middleName },
] as const;

type Values = Record<(typeof FIELDS)[number]['key'] | 'birthday', string>;

export function PersonDialog({ card, onClose, onSaved }: Props) {
  const [values, setValues] = useState<Values>({
    public_name: card.user.publicName,
    last_name: card.user.lastName,
    first_name: card.user.firstName,
    middle_name: card.user.middleName,
    birthday: /^\d{4}-\d{2}-\d{2}/.test(card.birthday) ? card.birthday.slice(0, 10) : '',
  });
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    setError(null);
    try {
      await customerPost(
        CUSTOMER_PATHS.save,
        {
          person_id: card.user.id,
          ...values,
          description: card.description || null,
          birthday: values.birthday || null,
        },
        { quiet: true },
      );
      toast.success(T.saved);
      onSaved();
      onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : T.loadFailed);
      setSaving(false);
    }
  };

  return (
    <DialogShell
      open
      title={T.dialogTitle}
      onOpenChange={(open) => !open && onClose()}
      closeDisabled={saving}
      closeOnOverlayClick={false}
      panelClassName="qz-client-dialog"
    >
      <form className="qz-client-dialog__form" onSubmit={(event) => void submit(event)}>
        {FIELDS.map((field) => (
          <QzInput
            key={field.key}
            label={field.label}
            placeholder={'placeholder' in field ? field.placeholder : undefined}
            value={values[field.key]}
            onChange={(event) => setValues({ ...values, [field.key]: event.target.value })}
          />
        ))}
        <QzInput
          label={T.birthday}
          type="date"
          value={values.birthday}
          onChange={(event) => setValues({ ...values, birthday: event.target.value })}
        />
        {error ? (
          <p className="qz-client-dialog__error" role="alert">
            {error}
          </p>
        ) : null}
        <div className="qz-client-dialog__actions">
          <Button type="button" variant="ghost" onClick={onClose} disabled={saving}>
            {T.cancel}
          </Button>
          <Button type="submit" disabled={saving}>
            {saving ? T.saving : T.save}
          </Button>
        </div>
      </form>
    </DialogShell>
  );
}
