// The status buttons of the open request (the main transition first) and the box for the resolution note.
import { useState } from 'react';
import type { DeskRequest } from '../../api/decoders/desk';
import { Button, Textarea } from '../../tolvane/ui';
import { needsResolutionNote, transitionLabel, transitionsOf } from './deskModel';
import { DESK_TEXTS as T } from './deskTexts';

interface Props {
  request: DeskRequest;
  busy: boolean;
  onChange: (target: string, note?: string) => Promise<boolean>;
}

export function DeskStateControls({ request, busy, onChange }: Props) {
  const [noteTarget, setNoteTarget] = useState<string | null>(null);
  const [note, setNote] = useState('');
  const { primary, secondary } = transitionsOf(request);

  const press = (target: string) => {
    if (needsResolutionNote(request, target)) {
      setNoteTarget(target);
      return;
    }
    void onChange(target);
  };

  if (noteTarget) {
    const confirm = async () => {
      if (await onChange(noteTarget, note.trim())) {
        setNoteTarget(null);
        setNote('');
      }
    };
    return (
      <div className="qz-desk-notebox">
        <label className="qz-desk-field__label" htmlFor="qz-desk-resolution-note">
          {T.noteTitle}
        </label>
        <p className="qz-desk-muted">{T.noteHint}</p>
        <Textarea
          id="qz-desk-resolution-note"
          value={note}
          placeholder={T.notePlaceholder}
          onChange={(event) => setNote(event.target.value)}
          disabled={busy}
        />
        <div className="qz-desk-row">
          <Button size="sm" disabled={busy || note.trim() === ''} onClick={() => void confirm()}>
            {transitionLabel(request.state, noteTarget)}
          </Button>
          <Button size="sm" variant="ghost" disabled={busy} onClick={() => setNoteTarget(null)}>
            {T.cancel}
          </Button>
        </div>
      </div>
    );
  }

  if (!primary && secondary.length === 0) return null;
  return (
    <div className="qz-desk-row qz-desk-states">
      {primary ? (
        <Button size="sm" disabled={busy} onClick={() => press(primary)} data-desk-primary="">
          {transitionLabel(request.state, primary)}
        </Button>
      ) : null}
      {secondary.map((target) => (
        <Button key={target} size="sm" variant="outline" disabled={busy} onClick={() => press(target)}>
          {transitionLabel(request.state, target)}
        </Button>
      ))}
    </div>
  );
}
