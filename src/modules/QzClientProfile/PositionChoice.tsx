// The position list of one company: none, each known position (the current one marked) and a new one.
import { useState } from 'react';
import type { CompanyPosition } from '../../api/decoders/customerBlocks';
import { Button, PlainButton, QzInput } from '../../tolvane/ui';
import { COMPANY_TEXTS as T } from './companyTexts';

interface Props {
  /** Undefined while loading. */
  positions: CompanyPosition[] | undefined;
  currentId?: number | null;
  onChoose: (positionId: number | null) => Promise<void> | void;
  onCreate: (name: string) => Promise<void> | void;
}

export function PositionChoice({ positions, currentId, onChoose, onCreate }: Props) {
  const [name, setName] = useState('');
  const option = (id: number | null, label: string) => (
    <li key={id ?? 'none'}>
      <PlainButton
        className="qz-client-company-add__item"
        aria-current={currentId !== undefined && currentId === id ? 'true' : undefined}
        onClick={() => void onChoose(id)}
      >
        {label}
      </PlainButton>
    </li>
  );
  return (
    <div className="qz-client-company-add">
      <form
        className="qz-client-company-add__new"
        onSubmit={(event) => {
          event.preventDefault();
          void onCreate(name);
        }}
      >
        <QzInput
          aria-label={T.newPosition}
          placeholder={T.newPosition}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
        <Button type="submit" size="sm" variant="outline">
          {T.create}
        </Button>
      </form>
      {positions === undefined ? (
        <p className="qz-client-muted">{T.loading}</p>
      ) : (
        <ul className="qz-client-company-add__list">
          {option(null, T.noPosition)}
          {positions.map((position) => option(position.id, position.name || `#${position.id}`))}
          {positions.length === 0 ? <li className="qz-client-muted">{T.noPositions}</li> : null}
        </ul>
      )}
    </div>
  );
}
