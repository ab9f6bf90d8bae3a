// The registration form's parts: the identifier choice, the server's own fields, e-mail and telephone, the
// telephone confirmation method, the new password and the agreements.
import { InlineVerifyField } from './InlineVerifyField';
import { PasswordField } from '../PasswordField';
import { KeyboardLayoutHint, PasswordStrengthMeter } from './PasswordMeter';
import { SIGNUP_TEXTS } from './signupTexts';
import type { SignUpFormState } from './useSignUpForm';
import { codeLengthOf, isValidPhone } from './verification';

type Form = { form: SignUpFormState };

function FieldError({ error }: { error?: string }) {
  return error ? <span className="qz-auth-field__error">{error}</span> : null;
}

export function IdentifierChoice({ form }: Form) {
  const { policy, active, emailFlow, phoneFlow } = form;
  if (policy.mode !== 'one_of' || policy.identifiers.length <= 1) return null;
  return (
    <fieldset className="qz-auth-choice">
      <legend className="qz-auth-field__label">{SIGNUP_TEXTS.identifierChoice}</legend>
      {(['email', 'phone'] as const).map((id) => (
        <button
          key={id}
          type="button"
          aria-pressed={active === id}
          className={`qz-auth-choice__option ${active === id ? 'is-active' : ''}`}
          disabled={emailFlow.starting || phoneFlow.starting}
          onClick={() => form.switchIdentifier(id)}
        >
          {id === 'email' ? SIGNUP_TEXTS.byEmail : SIGNUP_TEXTS.byPhone}
        </button>
      ))}
    </fieldset>
  );
}

export function ExtraFieldInputs({ form }: Form) {
  const { fields, values, errors } = form;
  return fields.map((field) => (
    <label key={field.id} className="qz-auth-field">
      <span className="qz-auth-field__label">
        {field.label}
        {field.required ? <span className="qz-auth-required">*</span> : null}
      </span>
      <input
        className="qz-ui-input"
        name={field.id}
        type={['email', 'tel', 'password'].includes(field.type) ? field.type : 'text'}
        placeholder={field.placeholder}
        value={values[field.id] ?? ''}
        onChange={(event) => {
          form.typed(field.id);
          form.setValues((current) => ({ ...current, [field.id]: event.target.value }));
        }}
      />
      <FieldError error={errors[field.id]} />
    </label>
  ));
}

export function EmailField({ form }: Form) {
  const { email, emailFlow, errors } = form;
  if (!form.used('email')) return null;
  if (form.emailSettings.confirmation !== true) {
    return (
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{SIGNUP_TEXTS.email}</span>
        <input
          className="qz-ui-input"
          type="email"
          name="email"
          placeholder={SIGNUP_TEXTS.emailPlaceholder}
          value={email}
          onChange={(event) => form.setEmail(event.target.value)}
        />
        <FieldError error={errors.email} />
      </label>
    );
  }
  return (
    <InlineVerifyField
      type="email"
      codeLength={6}
      label={SIGNUP_TEXTS.email}
      required
      placeholder={SIGNUP_TEXTS.emailPlaceholder}
      value={email}
      onValue={(value) => {
        form.typed('email');
        form.setEmail(value);
      }}
      sent={emailFlow.sent}
      verified={emailFlow.verified}
      starting={emailFlow.starting}
      hint={emailFlow.hint?.text}
      hintKind={emailFlow.hint?.kind}
      error={errors.email || null}
      onAsk={emailFlow.send}
      onConfirm={emailFlow.confirm}
      onEdit={emailFlow.edit}
    />
  );
}

export function PhoneField({ form }: Form) {
  const { phone, phoneFlow, chosenMethod, errors } = form;
  if (!form.used('phone')) return null;
  if (form.phoneSettings.confirmation !== true) {
    return (
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{SIGNUP_TEXTS.phone}</span>
        <input
          className="qz-ui-input"
          type="tel"
          name="phone"
          placeholder={SIGNUP_TEXTS.phonePlaceholder}
          value={phone}
          onChange={(event) => form.setPhone(event.target.value)}
        />
        <FieldError error={errors.phone} />
      </label>
    );
  }
  return (
    <InlineVerifyField
      type="tel"
      codeLength={phoneFlow.codeLength ?? codeLengthOf(chosenMethod?.type)}
      label={SIGNUP_TEXTS.phone}
      placeholder={SIGNUP_TEXTS.phonePlaceholder}
      value={phone}
      onValue={(value) => {
        form.typed('phone');
        form.setPhone(value);
      }}
      valueValidator={isValidPhone}
      verificationFlow={chosenMethod?.flow ?? 'code'}
      actionLabel={chosenMethod?.flow === 'messenger' ? chosenMethod.title : undefined}
      sent={phoneFlow.sent}
      verified={phoneFlow.verified}
      starting={phoneFlow.starting}
      pending={phoneFlow.pending}
      pendingUrl={phoneFlow.pendingUrl}
      cooldown={phoneFlow.cooldown}
      hint={phoneFlow.hint?.text}
      hintKind={phoneFlow.hint?.kind}
      error={errors.phone || null}
      onOpenPending={phoneFlow.openPending}
      onAsk={phoneFlow.send}
      onConfirm={phoneFlow.confirm}
      onEdit={phoneFlow.edit}
    />
  );
}

export function MethodChoice({ form }: Form) {
  if (!form.showMethodChoice) return null;
  return (
    <label className="qz-auth-field">
      <span className="qz-auth-field__label">{SIGNUP_TEXTS.methodChoice}</span>
      <select
        className="qz-ui-input"
        value={form.chosenMethod?.id ?? ''}
        disabled={form.phoneFlow.starting}
        onChange={(event) => form.chooseMethod(event.target.value)}
      >
        {form.methods.map((method) => (
          <option key={method.id} value={method.id}>
            {method.title}
          </option>
        ))}
      </select>
    </label>
  );
}

export function NewPasswordField({ form }: Form) {
  const { password, passwordPolicy, setPassword } = form;
  return (
    <label className="qz-auth-field">
      <span className="qz-auth-field__label">{SIGNUP_TEXTS.password}</span>
      <PasswordField
        name="new-password"
        data-lpignore="true"
        data-1p-ignore="true"
        autoComplete={password ? 'off' : 'new-password'}
        placeholder={`минимум ${passwordPolicy.minLength ?? 6} символов`}
        value={password}
        onChange={(event) => setPassword(event.target.value)}
        adornment={
          <>
            <KeyboardLayoutHint password={password} onFix={setPassword} />
            <PasswordStrengthMeter password={password} policy={passwordPolicy} />
          </>
        }
      />
      <FieldError error={form.errors.password} />
    </label>
  );
}

export function AgreementList({ form }: Form) {
  const { agreements, agreed, errors } = form;
  return agreements.map((agreement) => (
    <label key={agreement.id} className="qz-auth-agreement">
      <input
        type="checkbox"
        name={`__agree_${agreement.id}`}
        checked={agreed[agreement.id] ?? false}
        onChange={(event) => form.setAgreed((current) => ({ ...current, [agreement.id]: event.target.checked }))}
      />
      <span
        className={errors[`__agree_${agreement.id}`] ? 'qz-auth-agreement__text is-missing' : 'qz-auth-agreement__text'}
      >
        {agreement.url ? (
          <a href={agreement.url} target="_blank" rel="noopener noreferrer">
            {agreement.label}
          </a>
        ) : (
          agreement.label
        )}
        {agreement.required ? ' *' : ''}
      </span>
    </label>
  ));
}
