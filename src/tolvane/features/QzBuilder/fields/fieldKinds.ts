// The field-kind table the runtime consults: one entry per kind, filled by the field components' module.
import type { ComponentType } from 'react';
import type { FieldKind, FormNode } from '../form/document';
import { KIND_RULES, type FormContext, type KindRules } from '../form/kinds';
import type { FormValues, RulesFor, ValuePath } from '../form/values';

/** What a kind's binding receives. `setValue` writes at the field's path, `setValueAt` anywhere. */
export interface FieldBindArgs {
  value: unknown;
  setValue: (next: unknown) => void;
  values: FormValues;
  setValueAt: (path: ValuePath, next: unknown) => void;
  node: FormNode;
  ctx: FormContext;
  path: ValuePath;
  instanceId: string;
}

export type FieldProps = Record<string, unknown>;

export interface FieldKindEntry extends Partial<KindRules> {
  type: FieldKind;
  Component: ComponentType<FieldProps>;
  /** The component's settings from the node's settings. */
  mapProps?: (node: FormNode, ctx: FormContext) => FieldProps;
  /** The value and change wiring; without it the field gets `value` and `onChange`. */
  bind?: (args: FieldBindArgs) => FieldProps;
}

export type FieldKindTable = ReadonlyMap<FieldKind, FieldKindEntry>;

const registered = new Map<FieldKind, FieldKindEntry>();

/** Adds or replaces entries of the shared table (the field components' module calls this once). */
export function registerFieldKinds(entries: Iterable<FieldKindEntry>): void {
  for (const entry of entries) registered.set(entry.type, entry);
}

export function registeredFieldKinds(): FieldKindTable {
  return registered;
}

/** hydrate/serialize/validate of a kind: the entry's own when it has them, else the format's. */
export function rulesFromTable(table: FieldKindTable): RulesFor {
  return (kind) => {
    const entry = table.get(kind);
    const base = KIND_RULES[kind];
    if (!entry) return base;
    return {
      hydrate: entry.hydrate ?? base.hydrate,
      serialize: entry.serialize ?? base.serialize,
      validate: entry.validate ?? base.validate,
    };
  };
}

/** The default binding: the value (or '' when absent) and an `onChange` taking an event or a plain value. */
export function defaultBind({ value, setValue }: FieldBindArgs): FieldProps {
  return {
    value: value ?? '',
    onChange: (next: unknown) => {
      const target = (next as { target?: { value?: unknown } } | null)?.target;
      setValue(target && typeof target === 'object' && 'value' in target ? target.value : next);
    },
  };
}
