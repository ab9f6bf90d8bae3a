// Renders an HTML text that has already passed the sanitiser inside an element of the given tag.
import { createElement, type HTMLAttributes } from 'react';

export interface HtmlTextProps extends HTMLAttributes<HTMLElement> {
  as?: string;
  html: string;
}

export function HtmlText({ as = 'span', html, ...props }: HtmlTextProps) {
  return createElement(as, { ...props, dangerouslySetInnerHTML: { __html: html } });
}
