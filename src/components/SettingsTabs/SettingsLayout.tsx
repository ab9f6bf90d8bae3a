// Layout parts of a settings section: sections with rules between them, labelled fields, notices, actions.
import type { ReactNode } from 'react';

export function SettingsSection(props: { title?: ReactNode; description?: ReactNode; children?: ReactNode }) {
  return (
    <section className="qz-settings-section">
      {props.title ? <h3 className="qz-settings-section__title">{props.title}</h3> : null}
      {props.description ? <p className="qz-settings-section__desc">{props.description}</p> : null}
      {props.children}
    </section>
  );
}

export function SettingsField(props: {
  label: ReactNode;
  description?: ReactNode;
  error?: ReactNode;
  required?: boolean;
  htmlFor?: string;
  layout?: 'row' | 'stacked';
  children?: ReactNode;
}) {
  return (
    <div className={`qz-settings-field qz-settings-field--${props.layout ?? 'stacked'}`}>
      <div className="qz-settings-field__text">
        <label className="qz-settings-field__label" htmlFor={props.htmlFor}>
          {props.label}
          {props.required ? <span className="qz-settings-field__required"> *</span> : null}
        </label>
        {props.description ? <p className="qz-settings-field__desc">{props.description}</p> : null}
      </div>
      <div className="qz-settings-field__control">
        {props.children}
        {props.error ? (
          <p className="qz-settings-field__error" role="alert">
            {props.error}
          </p>
        ) : null}
      </div>
    </div>
  );
}

export function SettingsNotice(props: { icon?: ReactNode; title?: ReactNode; text?: ReactNode }) {
  return (
    <div className="qz-settings-notice">
      {props.icon ? <span className="qz-settings-notice__icon">{props.icon}</span> : null}
      <div>
        {props.title ? <p className="qz-settings-notice__title">{props.title}</p> : null}
        {props.text ? <p className="qz-settings-notice__text">{props.text}</p> : null}
      </div>
    </div>
  );
}

export function SettingsActions({ children }: { children?: ReactNode }) {
  return <div className="qz-settings-actions">{children}</div>;
}
