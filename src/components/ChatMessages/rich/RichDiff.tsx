// Diff and code patch blocks: a header with the badges and the meta line, then each file with its hunks, or the
// raw unified diff.
import { useMemo } from 'react';
import type { RichBlock } from '../../../api/decoders/richMessage';
import { cn } from '../../../tolvane/ui';
import { diffViewOf, type DiffFile, type DiffLine } from './diffModel';
import { RICH_TEXTS as T } from './texts';

function Lines({ lines, numbered }: { lines: readonly DiffLine[]; numbered: boolean }) {
  return (
    <>
      {lines.map((line, index) => (
        <div key={index} className={cn('qz-rich-diff__line', `qz-rich-diff__line--${line.type}`)}>
          {numbered ? (
            <>
              <span className="qz-rich-diff__no">{line.oldNo}</span>
              <span className="qz-rich-diff__no">{line.newNo}</span>
            </>
          ) : null}
          <span className="qz-rich-diff__prefix" aria-hidden={line.prefix === ' ' || undefined}>
            {line.prefix}
          </span>
          <span className="qz-rich-diff__text">{line.text}</span>
        </div>
      ))}
    </>
  );
}

function FileView({ file }: { file: DiffFile }) {
  return (
    <li className="qz-rich-diff__file">
      <div className="qz-rich-diff__file-head">
        <span className={cn('qz-rich-diff__status', `qz-rich-diff__status--${file.status}`)}>{file.status}</span>
        <span className="qz-rich-diff__path">{file.path}</span>
        {file.language ? <span className="qz-rich-diff__language">{file.language}</span> : null}
        <span className="qz-rich-diff__counts">
          <span className="qz-rich-diff__plus">+{file.additions}</span>
          <span className="qz-rich-diff__minus">-{file.deletions}</span>
        </span>
      </div>
      {file.rename ? <div className="qz-rich-diff__rename">{file.rename}</div> : null}
      {file.hunks.length === 0 ? (
        <div className="qz-rich-block__note qz-rich-diff__none">{T.diffNoHunks}</div>
      ) : (
        // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- scrolls sideways by keyboard too
        <div className="qz-rich-diff__code" role="region" aria-label={file.path} tabIndex={0}>
          {file.hunks.map((hunk, index) => (
            <div key={index} className="qz-rich-diff__hunk">
              <div className="qz-rich-diff__hunk-head">{hunk.header}</div>
              <Lines lines={hunk.lines} numbered={hunk.lines.some((line) => line.oldNo || line.newNo)} />
              {hunk.more > 0 ? <div className="qz-rich-diff__more">{T.diffMoreLines(hunk.more)}</div> : null}
            </div>
          ))}
        </div>
      )}
    </li>
  );
}

export function DiffBlock({ block }: { block: RichBlock }) {
  const view = useMemo(() => diffViewOf(block), [block]);
  return (
    <div className="qz-rich-diff">
      <div className="qz-rich-block__head">
        <div className="qz-rich-block__title">{view.title}</div>
        <span className="qz-rich-diff__badges">
          <span className="qz-rich-pill qz-rich-pill--muted">{view.badge}</span>
          {view.risk ? (
            <span className={cn('qz-rich-pill', `qz-rich-diff__risk--${view.risk.level}`)}>{view.risk.label}</span>
          ) : null}
        </span>
      </div>
      {view.summary ? <div className="qz-rich-block__subtitle">{view.summary}</div> : null}
      {view.risk && view.risk.markers.length > 0 ? (
        <ul className="qz-rich-diff__markers">
          {view.risk.markers.map((marker, index) => (
            <li key={index}>{marker}</li>
          ))}
        </ul>
      ) : null}
      {view.meta ? <div className="qz-rich-diff__meta">{view.meta}</div> : null}
      {view.files.length > 0 ? (
        <ul className="qz-rich-diff__files">
          {view.files.map((file, index) => (
            <FileView key={index} file={file} />
          ))}
        </ul>
      ) : null}
      {view.moreFiles > 0 ? <div className="qz-rich-block__note">{T.diffMoreFiles(view.moreFiles)}</div> : null}
      {view.raw.length > 0 ? (
        // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- scrolls sideways by keyboard too
        <div className="qz-rich-diff__code qz-rich-diff__code--raw" role="region" aria-label={view.title} tabIndex={0}>
          <Lines lines={view.raw} numbered={false} />
        </div>
      ) : null}
      {view.empty ? (
        <div className="qz-rich-chart__empty">
          <div>{T.diffEmpty}</div>
          <div className="qz-rich-block__note">{T.diffHint}</div>
        </div>
      ) : null}
    </div>
  );
}
