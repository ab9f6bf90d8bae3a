// The rich-text field of builder forms: the block editor with its tool set, the value kept in step with the
// form, a sanitised preview and HTML import.
import { Eye, FileCode } from 'lucide-react';
import { useId, useMemo, useRef, useState } from 'react';
import { Button, cn } from '../../../../ui';
import { VaRavoz } from '../../../../widgets/VaRavoz';
import { FieldHint } from '../FieldFrame';
import type { EditorDocument } from './document';
import { createEditorFilesTool, type FileGroupComponent } from './EditorFilesTool';
import { ImportSheet, PreviewSheet } from './RichTextSheets';
import { RICH_TEXTS } from './texts';
import { useEditorJs } from './useEditorJs';
import './richtext.css';

export interface EditorJsFieldProps {
  id?: string;
  label?: unknown;
  hint?: unknown;
  description?: unknown;
  placeholder?: unknown;
  minHeight?: unknown;
  linkEndpoint?: unknown;
  enableNavigationMenu?: unknown;
  enableDragDrop?: unknown;
  showToolbar?: unknown;
  enablePreview?: unknown;
  enableHtmlImport?: unknown;
  htmlImportUploadEndpoint?: unknown;
  dopItems?: unknown;
  /** Accepted and never run: no approval check for tool code exists here. */
  customToolsCode?: unknown;
  enableCustomToolsCode?: unknown;
  disabled?: unknown;
  required?: unknown;
  wrapperClassName?: unknown;
  className?: unknown;
  value?: unknown;
  onChange?: (doc: EditorDocument) => void;
  /** The file group component inside file blocks and the preview; the file drafts module's by default. */
  fileGroup?: FileGroupComponent;
  [key: string]: unknown;
}

const DEFAULT_MIN_HEIGHT = 240;
const textOf = (value: unknown): string =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : '';

function minHeightOf(value: unknown): number {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) && number > 0 ? number : DEFAULT_MIN_HEIGHT;
}

export function EditorJsField(props: EditorJsFieldProps) {
  const Uploader = props.fileGroup ?? (VaRavoz as FileGroupComponent);
  const disabled = props.disabled === true;
  const minHeight = minHeightOf(props.minHeight);
  const holder = useRef<HTMLDivElement>(null);
  const ownId = useId();
  const captionId = `${props.id ? String(props.id) : ownId}-caption`;
  // Settings are read when the editor is created; the tool over the file component is made once.
  const [filesTool] = useState(() => createEditorFilesTool(Uploader));
  const settings = useMemo(
    () => ({
      placeholder: props.placeholder,
      minHeight,
      enableDragDrop: props.enableDragDrop,
      disabled,
      linkEndpoint: props.linkEndpoint,
      enableNavigationMenu: props.enableNavigationMenu,
      dopItems: props.dopItems,
    }),
    [
      props.placeholder,
      minHeight,
      props.enableDragDrop,
      disabled,
      props.linkEndpoint,
      props.enableNavigationMenu,
      props.dopItems,
    ],
  );
  const editor = useEditorJs(holder, settings, filesTool, props.value, props.onChange);
  const [sheet, setSheet] = useState<'preview' | 'import' | null>(null);
  const withPreview = props.enablePreview !== false;
  const withImport = props.enableHtmlImport !== false;
  const notReady = editor.status !== 'ready';
  const invalid = props['aria-invalid'] === true || props['aria-invalid'] === 'true';
  const label = textOf(props.label);
  const description = textOf(props.description);
  const hint = textOf(props.hint);

  return (
    <div className={cn('qz-ej-field', disabled && 'qz-ej-field--disabled', textOf(props.wrapperClassName))}>
      {label || hint ? (
        <div className="qz-ej-field__head">
          {label ? (
            <span id={captionId} className="qz-bf-field__caption">
              {label}
              {props.required === true ? <span aria-hidden="true"> *</span> : null}
            </span>
          ) : null}
          {hint ? <FieldHint hint={hint} disabled={disabled} className="qz-bf-hint--caption" /> : null}
        </div>
      ) : null}
      {description ? <p className="qz-ej-field__desc">{description}</p> : null}
      {props.showToolbar !== false && (withPreview || withImport) ? (
        <div className="qz-ej-field__bar">
          {withPreview ? (
            <Button type="button" variant="outline" size="sm" disabled={notReady} onClick={() => setSheet('preview')}>
              <Eye size={14} aria-hidden="true" />
              {RICH_TEXTS.preview}
            </Button>
          ) : null}
          {withImport ? (
            <Button
              type="button"
              variant="outline"
              size="sm"
              disabled={notReady || disabled}
              onClick={() => setSheet('import')}
            >
              <FileCode size={14} aria-hidden="true" />
              {RICH_TEXTS.importHtml}
            </Button>
          ) : null}
        </div>
      ) : null}
      <div
        className={cn('qz-ej-area', invalid && 'qz-ej-area--invalid', textOf(props.className))}
        style={{ minHeight }}
        role="group"
        aria-labelledby={label ? captionId : undefined}
        aria-busy={editor.status === 'loading'}
      >
        {editor.status === 'loading' ? <p className="qz-ej-area__note">{RICH_TEXTS.loading}</p> : null}
        {editor.status === 'failed' ? (
          <p className="qz-ej-error" role="alert">
            {editor.error}
          </p>
        ) : null}
        <div ref={holder} className="qz-ej-holder" />
      </div>
      {withPreview ? (
        <PreviewSheet
          open={sheet === 'preview'}
          onOpenChange={(open) => setSheet(open ? 'preview' : null)}
          save={editor.save}
          Uploader={Uploader}
        />
      ) : null}
      {withImport ? (
        <ImportSheet
          open={sheet === 'import'}
          onOpenChange={(open) => setSheet(open ? 'import' : null)}
          uploadEndpoint={props.htmlImportUploadEndpoint}
          replace={editor.replace}
        />
      ) : null}
    </div>
  );
}
