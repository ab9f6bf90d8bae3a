// A quick form as the launch describes it, read by quickForm/quickFormConfig.ts: the open mini app's host record
// carries it, and the quick form draws it.
import type { AnyRecord } from '../../lib/object';

export interface QuickFormOption {
  value: unknown;
  label: unknown;
  disabled?: unknown;
}

export interface QuickFormField {
  name: string;
  type: string;
  label: string;
  placeholder: string;
  description: string;
  required: boolean;
  disabled: boolean;
  readOnly: boolean;
  hidden: boolean;
  multiple: boolean;
  options: QuickFormOption[];
  defaultValue: unknown;
  min?: number;
  max?: number;
  minLength?: number;
  maxLength?: number;
  pattern: string;
  raw: AnyRecord;
}

export interface QuickFormSchema {
  title: string;
  description: string;
  submitText: string;
  cancelText: string;
  closeAfterSubmit: boolean;
  formCode: string;
  formId: string;
  allowExtraFields: boolean;
  fields: QuickFormField[];
  qzSchema: AnyRecord | null;
  rawPayload: AnyRecord;
}
