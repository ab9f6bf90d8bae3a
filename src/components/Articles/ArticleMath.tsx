// Formulas: KaTeX in its untrusted mode with its size and macro limits, errors drawn in place; if it still fails,
// the LaTeX text itself.
import katex from 'katex';
import 'katex/dist/katex.min.css';
import { useLayoutEffect, useRef } from 'react';
import { ARTICLE_UI_TEXTS as T } from './texts';

/** Draws the formula into the element (display mode for a block). */
export function renderArticleMath(element: HTMLElement, latex: string, inline: boolean): void {
  try {
    katex.render(latex, element, {
      displayMode: !inline,
      throwOnError: false,
      // A theme colour: the library's own red is too faint on the dark bubbles.
      errorColor: 'var(--qz-article-math-error, #b91c1c)',
      trust: false,
      strict: 'ignore',
      maxSize: 20,
      maxExpand: 500,
      macros: {},
      globalGroup: false,
    });
  } catch {
    element.textContent = latex;
  }
}

export interface ArticleMathProps {
  latex: string;
  inline?: boolean;
}

export function ArticleMath({ latex, inline = false }: ArticleMathProps) {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    if (ref.current) renderArticleMath(ref.current, latex, inline);
  }, [latex, inline]);
  return (
    <span
      ref={ref}
      className="qz-article-math"
      data-inline={inline ? 'true' : 'false'}
      role="img"
      aria-label={T.formulaLabel(latex)}
    />
  );
}
