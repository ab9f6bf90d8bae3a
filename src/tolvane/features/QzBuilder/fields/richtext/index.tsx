// The rich-text field kind for the form runtime's table.
import type { FormNode } from '../../form/document';
import type { FieldBindArgs, FieldKindEntry, FieldProps } from '../fieldKinds';
import { captionOf, settingsOf } from '../kindSettings';
import type { FileGroupComponent } from './EditorFilesTool';
import { EditorJsField } from './EditorJsField';

const SETTINGS = [
  'hint',
  'description',
  'placeholder',
  'minHeight',
  'linkEndpoint',
  'enableNavigationMenu',
  'enableDragDrop',
  'showToolbar',
  'enablePreview',
  'enableHtmlImport',
  'htmlImportUploadEndpoint',
  'dopItems',
  'customToolsCode',
  'enableCustomToolsCode',
  'disabled',
  'required',
  'wrapperClassName',
  'className',
] as const;

export function editorJsProps(node: Pick<FormNode, 'id' | 'props'>): FieldProps {
  const settings = settingsOf(node);
  const out: FieldProps = { id: typeof settings.id === 'string' ? settings.id : `qz-ej-${node.id}` };
  for (const key of SETTINGS) if (settings[key] !== undefined) out[key] = settings[key];
  const label = captionOf(settings);
  if (label !== undefined) out.label = label;
  return out;
}

const bindEditor = ({ value, setValue }: FieldBindArgs): FieldProps => ({ value, onChange: setValue });

/** The entry over a given file group component (tests and stand-alone pages pass their own). */
export function createEditorJsFieldKind(fileGroup?: FileGroupComponent): FieldKindEntry {
  const Component = fileGroup
    ? (props: FieldProps) => <EditorJsField {...props} fileGroup={fileGroup} />
    : (EditorJsField as FieldKindEntry['Component']);
  return { type: 'editorjs', Component, mapProps: editorJsProps, bind: bindEditor };
}

export const editorJsFieldKind: FieldKindEntry = createEditorJsFieldKind();
export { EditorJsField, type EditorJsFieldProps } from './EditorJsField';
export { htmlToEditorJSBlocks } from './htmlToBlocks';
export { normalizeDocument, type EditorDocument } from './document';
