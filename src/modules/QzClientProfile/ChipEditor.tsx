// The name and colour editor of one tag or group (on the person or in the catalogue).
import { useState } from 'react';
import { Button, QzInput } from '../../tolvane/ui';
import { PILL_TEXTS as T } from './noteTexts';
import { PILL_COLORS, pillStyle } from './pillModel';

interface Props {
  name: string;
  color: string;
  /** Answers whether the save went through (the editor closes then). */
  onSave: (name: string, color: string) => Promise<boolean>;
  onCancel: () => void;
}

export function ChipEditor({ name: initialName, color: initialColor, onSave, onCancel }: Props) {
  const [name, setName] = useState(initialName);
  const [color, setColor] = useState(PILL_COLORS.has(initialColor) ? initialColor : '');
  const [saving, setSaving] = useState(false);
  const save = async () => {
    if (!name.trim() || saving) return;
    setSaving(true);
    if (!(await onSave(name.trim(), color))) setSaving(false);
  };
  const swatch = (code: string, label: string) => (
    <button
      key={code || 'none'}
      type="button"
      className="qz-client-chip-editor__swatch"
      style={code ? pillStyle(code) : undefined}
      aria-label={label}
      aria-pressed={color === code}
      title={label}
      onClick={() => setColor(code)}
    >
      {color === code ? T.check : code ? '' : T.noColor}
    </button>
  );
  return (
    <div className="qz-client-chip-editor" role="group" aria-label={T.editorTitle}>
      <QzInput
        aria-label={T.editorTitle}
        placeholder={T.namePlaceholder}
        value={name}
        // eslint-disable-next-line jsx-a11y/no-autofocus -- opened on the user's press
        autoFocus
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            void save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            onCancel();
          }
        }}
      />
      <div className="qz-client-chip-editor__grid">
        {swatch('', T.noColor)}
        {[...PILL_COLORS.keys()].map((code) => swatch(code, code))}
      </div>
      <div className="qz-client-note-editor__tools">
        <Button variant="ghost" size="sm" onClick={onCancel}>
          {T.cancel}
        </Button>
        <Button size="sm" disabled={saving || !name.trim()} onClick={() => void save()}>
          {saving ? T.saving : T.save}
        </Button>
      </div>
    </div>
  );
}
