// Small parts the rich blocks share: the block header with its status pill, field rows and links that open
// through the shared safe-link check (the page itself never follows them).
import { useState, type MouseEvent } from 'react';
import { cn } from '../../../tolvane/ui';
import type { CardField } from './cardModel';
import type { StatusPill } from './progressModel';
import { downloadRichLink, openRichLink } from './richLinks';
import { RICH_TEXTS as T } from './texts';

export function Pill({ status }: { status: StatusPill | null }) {
  if (!status) return null;
  return <span className={cn('qz-rich-pill', `qz-rich-pill--${status.tone}`)}>{status.label}</span>;
}

export function BlockHead({ title, pill }: { title: string; pill?: StatusPill | null }) {
  if (!title && !pill) return null;
  return (
    <div className="qz-rich-block__head">
      {title ? <div className="qz-rich-block__title">{title}</div> : null}
      <Pill status={pill ?? null} />
    </div>
  );
}

export function RichLink({ url, label, download }: { url: string; label: string; download?: string }) {
  const [failed, setFailed] = useState(false);
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    if (download === undefined) {
      setFailed(!openRichLink(url));
      return;
    }
    void downloadRichLink(url, download).then((done) => setFailed(!done));
  };
  return (
    <>
      <a
        className="qz-rich-link"
        href={url}
        target="_blank"
        rel="noopener noreferrer"
        download={download}
        onClick={onClick}
      >
        {label}
      </a>
      {failed ? (
        <span className="qz-rich-action__status qz-rich-action__status--failed" role="status">
          {T.linkUnavailable}
        </span>
      ) : null}
    </>
  );
}

export function FieldRows({ fields }: { fields: readonly CardField[] }) {
  if (fields.length === 0) return null;
  return (
    <dl className="qz-rich-fields">
      {fields.map((field, index) => (
        <div key={index} className="qz-rich-fields__row">
          <dt>{field.label}</dt>
          <dd>{field.value}</dd>
        </div>
      ))}
    </dl>
  );
}
