// The bar over the field while an edit is open: what is edited and the cancel button.
import { Pencil, X } from 'lucide-react';
import type { EditMode } from '../state/useEditModes';
import { INPUT_TEXTS } from './inputTexts';

export interface EditBarProps {
  editMode: EditMode;
  scheduledLabel: string;
  onCancel: () => void;
}

export function EditBar({ editMode, scheduledLabel, onCancel }: EditBarProps) {
  return (
    <div className="qz-composer-edit-bar" data-qzchat-target="composer-edit-bar">
      <Pencil size={16} aria-hidden />
      <span className="qz-composer-edit-bar__text">
        {editMode === 'scheduled'
          ? INPUT_TEXTS.editScheduled + (scheduledLabel ? ` · ${scheduledLabel}` : '')
          : INPUT_TEXTS.editMessage}
      </span>
      <button type="button" className="qz-composer-text-btn" aria-label={INPUT_TEXTS.cancelEdit} onClick={onCancel}>
        <X size={14} aria-hidden />
        {INPUT_TEXTS.cancel}
      </button>
    </div>
  );
}
