// A field node: the kind's component inside a wrapper that carries the node id, the path key and the error marks.
import { useCallback, useRef, useState } from 'react';
import { fieldKindOf, nodeName, type FormNode } from '../form/document';
import { FORM_TEXTS } from '../form/texts';
import { getAt, type ValuePath } from '../form/values';
import { useRuntime } from './context';
import { defaultBind, type FieldProps } from '../fields/fieldKinds';
import { fieldElementId, pathKey } from './pathKey';
import { PlainField } from './PlainField';

export function FieldView({ node, path: parentPath }: { node: FormNode; path: ValuePath }) {
  const name = nodeName(node);
  if (!name) {
    return (
      <div className="qz-rt-box" role="note">
        {FORM_TEXTS.unnamedField(node.type, node.id)}
      </div>
    );
  }
  return <NamedField node={node} path={[...parentPath, name]} />;
}

function NamedField({ node, path: givenPath }: { node: FormNode; path: ValuePath }) {
  const runtime = useRuntime();
  const { values, ctx, instanceId, setValueAt, kinds, missing, otherErrors } = runtime;
  const kind = fieldKindOf(node.type)!;
  const key = pathKey(givenPath);
  // One path object per path key, so that bindings and draft registrations do not change on every render.
  const pathRef = useRef(givenPath);
  if (pathKey(pathRef.current) !== key) pathRef.current = givenPath;
  const path = pathRef.current;
  const value = getAt(values, path);
  const setValue = useCallback((next: unknown) => setValueAt(path, next), [setValueAt, path]);
  const entry = kinds.get(kind);
  const missingEntry = missing.byPathKey.get(key);
  const isMissing = missingEntry !== undefined && missingEntry.nodeId === node.id;
  const otherError = otherErrors.get(key);
  const error = otherError && otherError.nodeId === node.id && kind !== 'files' ? otherError.message : undefined;
  const invalid = isMissing || error !== undefined;

  const mapped: FieldProps = entry?.mapProps?.(node, ctx) ?? {};
  const bindArgs = { value, setValue, values, setValueAt, node, ctx, path, instanceId };
  const bound = (entry?.bind ?? defaultBind)(bindArgs);
  const fieldProps: FieldProps = {
    ...mapped,
    ...bound,
    ...(invalid ? { 'aria-invalid': true, 'data-invalid': 'true' } : {}),
  };
  if (typeof mapped.id === 'string' && mapped.id) fieldProps.id = fieldElementId(mapped.id, instanceId, node.id, key);
  const Component = entry?.Component;

  return (
    <div
      className="qz-rt-field"
      data-qz-node-id={node.id}
      data-qz-path-key={key}
      data-qz-invalid={invalid ? '1' : undefined}
      data-qz-error-message={error}
    >
      {Component ? <Component {...fieldProps} /> : <PlainField kind={kind} {...bindArgs} invalid={invalid} />}
      {error ? <ErrorMarker message={error} /> : null}
    </div>
  );
}

function ErrorMarker({ message }: { message: string }) {
  const [open, setOpen] = useState(false);
  return (
    <span className="qz-rt-marker">
      <button
        type="button"
        className="qz-rt-marker__dot"
        aria-label={message}
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
      />
      {open ? (
        <span className="qz-rt-marker__text" role="status">
          {message}
        </span>
      ) : null}
    </span>
  );
}
