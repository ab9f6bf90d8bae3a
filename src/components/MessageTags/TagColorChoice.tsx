// The named tag colours as a row of swatches to pick one from.
import { Check } from 'lucide-react';
import { TAG_PALETTE } from '../../api/messageTags';
import { TAG_TEXTS } from './texts';

export interface TagColorChoiceProps {
  value: string;
  onChange: (color: string) => void;
  disabled?: boolean;
  id?: string;
}

export function TagColorChoice({ value, onChange, disabled, id }: TagColorChoiceProps) {
  return (
    <div className="qz-tag-colors" role="radiogroup" aria-label={TAG_TEXTS.color} id={id}>
      {TAG_PALETTE.map((entry) => {
        const chosen = entry.name === value;
        return (
          <button
            key={entry.name}
            type="button"
            role="radio"
            aria-checked={chosen}
            aria-label={entry.name}
            title={entry.name}
            disabled={disabled}
            className="qz-tag-colors__swatch"
            data-color={entry.name}
            style={{ background: entry.background, color: entry.text, borderColor: entry.secondary }}
            onClick={() => onChange(entry.name)}
          >
            {chosen ? <Check size={12} strokeWidth={3} aria-hidden="true" /> : null}
          </button>
        );
      })}
    </div>
  );
}
