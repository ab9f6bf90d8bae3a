// The list's tag chips: the selected tags (closable), else as many as fit one row and a "more" chip whose menu
// holds the rest.
import { X } from 'lucide-react';
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { cn, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '../../tolvane/ui';
import { fittingChipCount, tagColorsOf, type ListTag } from './headerModel';
import { HEADER_TEXTS as T } from './texts';

const MORE_DEFAULT_WIDTH = 56;
const MEASURE_RETRIES = 6;

function chipStyle(tag: ListTag): CSSProperties {
  const colors = tagColorsOf(tag.color);
  return {
    background: colors.background,
    borderColor: colors.background,
    color: colors.text,
    ['--qz-tag-dot' as string]: colors.dot,
  };
}

function ChipFace({ tag, counted }: { tag: ListTag; counted: boolean }) {
  return (
    <>
      <span className="qz-list-head__tag-dot" aria-hidden="true" />
      <span className="qz-list-head__tag-name">{tag.name}</span>
      {counted && tag.count !== null ? <span className="qz-list-head__tag-count">· {tag.count}</span> : null}
    </>
  );
}

/** Measures the chips off-screen and answers how many fit (-1: not even the "more" chip). */
function useFit(
  tags: ListTag[],
  row: React.RefObject<HTMLDivElement | null>,
  measure: React.RefObject<HTMLDivElement | null>,
) {
  const [fit, setFit] = useState(tags.length);
  useLayoutEffect(() => {
    let frame = 0;
    let tries = 0;
    const compute = () => {
      const box = measure.current;
      const width = row.current?.clientWidth ?? 0;
      if (!box) return;
      const chips = [...box.querySelectorAll<HTMLElement>('[data-measure-chip]')].map((chip) => chip.offsetWidth);
      const more = box.querySelector<HTMLElement>('[data-measure-more]')?.offsetWidth || MORE_DEFAULT_WIDTH;
      if ((width === 0 || chips.some((w) => w === 0)) && tries < MEASURE_RETRIES) {
        tries += 1;
        frame = requestAnimationFrame(compute);
        return;
      }
      setFit(fittingChipCount(chips, width, more));
    };
    compute();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => compute());
    if (observer && row.current) observer.observe(row.current);
    return () => {
      cancelAnimationFrame(frame);
      observer?.disconnect();
    };
  }, [tags, row, measure]);
  return fit;
}

export function TagChips({
  tags,
  selected,
  onToggle,
}: {
  tags: ListTag[];
  selected: number[];
  onToggle: (id: number) => void;
}) {
  const row = useRef<HTMLDivElement>(null);
  const measure = useRef<HTMLDivElement>(null);
  const fit = useFit(tags, row, measure);
  if (!tags.length) return null;
  const chosen = tags.filter((tag) => selected.includes(tag.id));
  if (chosen.length) {
    return (
      <div className="qz-list-head__tags" aria-label={T.tagsLabel} ref={row}>
        {chosen.map((tag) => (
          <button
            key={tag.id}
            type="button"
            className="qz-list-head__tag qz-list-head__tag--selected"
            style={chipStyle(tag)}
            title={tag.description || tag.name}
            aria-pressed="true"
            onClick={() => onToggle(tag.id)}
          >
            <ChipFace tag={tag} counted={false} />
            <span className="qz-list-head__tag-close" aria-label={T.removeTag} role="img">
              <X size={12} aria-hidden="true" />
            </span>
          </button>
        ))}
      </div>
    );
  }
  const shown = fit < 0 ? [] : tags.slice(0, fit);
  const rest = fit < 0 ? [] : tags.slice(shown.length);
  return (
    <div className="qz-list-head__tags" aria-label={T.tagsLabel} ref={row}>
      <div className="qz-list-head__tags-measure" ref={measure} aria-hidden="true">
        {tags.map((tag) => (
          <span key={tag.id} data-measure-chip="" className="qz-list-head__tag" style={chipStyle(tag)}>
            <ChipFace tag={tag} counted />
          </span>
        ))}
        <span data-measure-more="" className="qz-list-head__tag">
          {T.moreTags} · {tags.length}
        </span>
      </div>
      {shown.map((tag) => (
        <button
          key={tag.id}
          type="button"
          className={cn('qz-list-head__tag')}
          style={chipStyle(tag)}
          title={tag.description || tag.name}
          aria-pressed="false"
          onClick={() => onToggle(tag.id)}
        >
          <ChipFace tag={tag} counted />
        </button>
      ))}
      {rest.length ? (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <button
              type="button"
              className="qz-list-head__tag qz-list-head__tag--more"
              title={T.moreTagsTitle(rest.length)}
            >
              {T.moreTags} · {rest.length}
            </button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">
            {rest.map((tag) => (
              <DropdownMenuItem key={tag.id} onSelect={() => onToggle(tag.id)}>
                <span
                  className="qz-list-head__tag-dot"
                  style={{ ['--qz-tag-dot' as string]: tagColorsOf(tag.color).dot }}
                />
                {tag.name}
                {tag.count !== null ? ` · ${tag.count}` : ''}
              </DropdownMenuItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
      ) : null}
    </div>
  );
}
