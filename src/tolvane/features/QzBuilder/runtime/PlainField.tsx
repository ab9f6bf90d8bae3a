// Plain controls for kinds whose component is not in the kind table: the kit's input, text area, select and
// check box, native date inputs and radio buttons.
import { useId } from 'react';
import { Checkbox, QzInput, QzSelect, Textarea } from '../../../ui';
import type { QzSelectApiConfig, QzSelectId, QzSelectOption } from '../../../ui';
import type { QzSelectSource } from '../../../ui/select/options';
import { autofillWrites } from '../form/autofill';
import { isReadOnly, readBool, type FieldKind } from '../form/document';
import { isMultipleSelect, readMultipleSelect, readRadio, readSingleSelect, withSecondsOf } from '../form/kinds';
import { inputSettings, radioOptions, selectSource } from '../form/options';
import type { FieldBindArgs } from '../fields/fieldKinds';

interface PlainFieldProps extends FieldBindArgs {
  kind: FieldKind;
  invalid: boolean;
}

const textOf = (value: unknown) => (value === null || value === undefined ? '' : String(value));

export function PlainField(props: PlainFieldProps) {
  const { kind, node, value, setValue, invalid } = props;
  const id = useId();
  const settings = node.props;
  const label = textOf(settings.label ?? settings.title) || undefined;
  const common = {
    id,
    label,
    description: typeof settings.description === 'string' ? settings.description : undefined,
    disabled: settings.disabled === true,
    required: settings.required === true,
    'aria-invalid': invalid || undefined,
  };
  switch (kind) {
    case 'input': {
      const input = inputSettings(settings);
      return (
        <QzInput
          {...common}
          type={typeof input.type === 'string' ? input.type : 'text'}
          placeholder={typeof settings.placeholder === 'string' ? settings.placeholder : undefined}
          readOnly={isReadOnly(settings)}
          value={textOf(value)}
          onChange={(event) => setValue(event.target.value)}
        />
      );
    }
    case 'date':
    case 'datetime':
      return (
        <QzInput
          {...common}
          type={kind === 'date' ? 'date' : 'datetime-local'}
          step={kind === 'datetime' && withSecondsOf(node) ? 1 : undefined}
          value={textOf(value)}
          onChange={(event) => setValue(event.target.value.trim() === '' ? null : event.target.value)}
        />
      );
    case 'textarea':
      return (
        <div className="qz-field">
          {label ? (
            <label htmlFor={id} className="qz-field-label">
              {label}
            </label>
          ) : null}
          <Textarea
            id={id}
            disabled={common.disabled}
            required={common.required}
            aria-invalid={common['aria-invalid']}
            readOnly={isReadOnly(settings)}
            value={textOf(value)}
            onChange={(event) => setValue(event.target.value)}
          />
        </div>
      );
    case 'checkbox':
      return (
        <Checkbox {...common} checked={readBool(value ?? false)} onCheckedChange={(checked) => setValue(checked)} />
      );
    case 'select':
      return <PlainSelect {...props} label={label} />;
    case 'radio':
      return <PlainRadio {...props} label={label} />;
    default:
      return label ? <div className="qz-field-label">{label}</div> : null;
  }
}

function PlainSelect(props: PlainFieldProps & { label?: string }) {
  const { node, path, value, setValue, setValueAt, label } = props;
  const source = selectSource(node.props);
  const common = {
    label,
    disabled: node.props.disabled === true,
    placeholder: typeof node.props.placeholder === 'string' ? node.props.placeholder : undefined,
    ...(source.apiConfig
      ? { apiConfig: source.apiConfig as unknown as QzSelectApiConfig }
      : { options: source.options as QzSelectSource[] }),
  };
  const autofill = (picked: unknown) => {
    for (const write of autofillWrites(node, path, picked)) setValueAt(write.path, write.value);
  };
  if (isMultipleSelect(node)) {
    return (
      <QzSelect
        {...common}
        multiple
        values={readMultipleSelect(value) as QzSelectId[]}
        onChange={(ids: QzSelectId[], options: QzSelectOption[]) => {
          setValue(ids);
          autofill(options);
        }}
      />
    );
  }
  const single = readSingleSelect(value);
  return (
    <QzSelect
      {...common}
      value={typeof single === 'boolean' ? String(single) : single}
      onChange={(id: QzSelectId | null, option: QzSelectOption | null) => {
        setValue(id);
        autofill(option);
      }}
    />
  );
}

function PlainRadio({ node, value, setValue, label, instanceId }: PlainFieldProps & { label?: string }) {
  const current = readRadio(value);
  const group = `${instanceId}-${node.id}`;
  return (
    <fieldset className="qz-field qz-rt-radio">
      {label ? <legend className="qz-field-label">{label}</legend> : null}
      {radioOptions(node.props).map((option, i) => (
        <label key={`${String(option.id)}-${i}`} className="qz-rt-radio__option">
          <input
            type="radio"
            name={group}
            checked={current !== null && String(current) === String(option.id)}
            disabled={option.disabled || node.props.disabled === true}
            onChange={() => setValue(option.id)}
          />
          {option.label}
        </label>
      ))}
    </fieldset>
  );
}
