// The select's props: one chosen value or several.
import type { ReactNode } from 'react';
import type { QzSelectApiConfig, QzSelectId, QzSelectOption, QzSelectSource } from './options';

interface CommonProps {
  placeholder?: string;
  emptyText?: string;
  disabled?: boolean;
  searchDelay?: number;
  options?: readonly QzSelectSource[];
  apiConfig?: QzSelectApiConfig;
  label?: ReactNode;
  wrapperClassName?: string;
  className?: string;
}

export interface QzSelectSingleProps extends CommonProps {
  multiple?: false;
  value?: QzSelectId | null;
  defaultValue?: QzSelectId | null;
  onChange?: (value: QzSelectId | null, option: QzSelectOption | null) => void;
}

export interface QzSelectMultipleProps extends CommonProps {
  multiple: true;
  values?: QzSelectId[];
  defaultValues?: QzSelectId[];
  onChange?: (values: QzSelectId[], options: QzSelectOption[]) => void;
}

export type QzSelectProps = QzSelectSingleProps | QzSelectMultipleProps;
