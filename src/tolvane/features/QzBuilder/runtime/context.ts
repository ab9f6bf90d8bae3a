// What the node views read from their form.
import { createContext, useContext, type ReactNode } from 'react';
import type { FormNode } from '../form/document';
import type { FormContext } from '../form/kinds';
import type { FieldError, FormValues, ValuePath } from '../form/values';
import type { FieldKindTable } from '../fields/fieldKinds';
import type { TreeIndex } from './indexes';
import type { MissingEntry, MissingIndex } from './missing';

/** Renders an embedded block (`dataList`, `table`); the form host supplies them. */
export type FormBlockRenderer = (args: {
  node: FormNode;
  path: ValuePath;
  values: FormValues;
  ctx: FormContext;
  instanceId: string;
  runtimeAccessSession?: unknown;
}) => ReactNode;

export interface FormBlocks {
  dataList?: FormBlockRenderer;
  table?: FormBlockRenderer;
}

/** Draws a container's children; the form hands it down, so the container views need not import the node view. */
export type NodeChildrenView = (props: { nodes: FormNode[]; path: ValuePath }) => ReactNode;

export interface RuntimeState {
  instanceId: string;
  Children: NodeChildrenView;
  index: TreeIndex;
  values: FormValues;
  ctx: FormContext;
  kinds: FieldKindTable;
  blocks: FormBlocks;
  runtimeAccessSession?: unknown;
  setValueAt: (path: ValuePath, value: unknown) => void;
  tabChoice: (key: string) => string | undefined;
  chooseTab: (key: string, tabId: string) => void;
  showMissing: boolean;
  missing: MissingIndex;
  /** The last errors that are not required errors, by path key. */
  otherErrors: Map<string, FieldError>;
  jumpTo: (entry: MissingEntry) => void;
}

export const RuntimeContext = createContext<RuntimeState | null>(null);

export function useRuntime(): RuntimeState {
  const state = useContext(RuntimeContext);
  if (!state) throw new Error('a form node outside its form');
  return state;
}
