// The editor's layout rules, added once with the editor: the content column, heading sizes, the framed file
// group block and the editor's own popovers in the theme's colours.
export const EDITOR_STYLES = `
.qz-ej-holder .ce-block__content,
.qz-ej-holder .ce-toolbar__content { max-width: 935px; }
@media (max-width: 980px) {
  .qz-ej-holder .ce-block__content,
  .qz-ej-holder .ce-toolbar__content { max-width: 100%; }
}
.qz-ej-holder h1.ce-header { font-size: 1.75em; }
.qz-ej-holder h2.ce-header { font-size: 1.5em; }
.qz-ej-holder h3.ce-header { font-size: 1.25em; }
.qz-ej-holder h4.ce-header, .qz-ej-holder h5.ce-header, .qz-ej-holder h6.ce-header { font-size: 1.05em; }
.qz-ej-holder .ce-header { margin: 0.6em 0 0.3em; font-weight: var(--qz-font-weight-semibold, 600); }
.qz-ej-files {
  margin: 8px 0;
  padding: 10px;
  border: 1px dashed var(--qz-color-border-strong);
  border-radius: var(--qz-radius-md, 8px);
}
.qz-ej-holder,
.qz-ej-holder .ce-popover,
.qz-ej-holder .ce-inline-toolbar,
.qz-ej-holder .ce-conversion-toolbar,
.qz-ej-holder .ce-settings {
  --color-background: var(--qz-color-bg-surface);
  --color-text-primary: var(--qz-color-text-primary);
  --color-text-secondary: var(--qz-color-text-muted);
  --color-border: var(--qz-color-border-default);
  --color-border-icon: var(--qz-color-border-default);
  --color-background-item-hover: var(--qz-color-bg-accent-subtle);
  --color-background-item-focus: var(--qz-color-bg-accent-subtle);
  --color-active-icon: var(--qz-color-text-accent);
  --color-text-icon-active: var(--qz-color-text-accent);
  --color-background-icon-active: var(--qz-color-bg-accent-subtle);
  --color-shadow: rgba(0, 0, 0, 0.25);
}
.qz-ej-holder .ce-toolbar__plus,
.qz-ej-holder .ce-toolbar__settings-btn { color: var(--qz-color-text-primary); background: var(--qz-color-bg-surface); }
.qz-ej-holder .ce-toolbar__plus:hover,
.qz-ej-holder .ce-toolbar__settings-btn:hover { background: var(--qz-color-bg-accent-subtle); }
.qz-ej-holder .cdx-input,
.qz-ej-holder .tc-table,
.qz-ej-holder .ce-code__textarea {
  color: var(--qz-color-text-primary);
  background: var(--qz-color-bg-surface);
  border-color: var(--qz-color-border-default);
}
.qz-ej-holder .ce-paragraph[data-placeholder]:empty::before,
.qz-ej-holder [data-placeholder]:empty::before { color: var(--qz-color-text-muted); }
.qz-ej-holder .ce-popover:not(.ce-popover--opened) { visibility: hidden; }
.qz-ej-holder .cdx-search-field {
  background: var(--qz-color-bg-accent-subtle);
  border-color: var(--qz-color-border-default);
}
.qz-ej-holder .cdx-search-field__input { color: var(--qz-color-text-primary); }
.qz-ej-holder .cdx-search-field__input::placeholder { color: var(--qz-color-text-muted); }
.qz-ej-holder ::selection { background: var(--qz-color-bg-accent-subtle); }
`;
