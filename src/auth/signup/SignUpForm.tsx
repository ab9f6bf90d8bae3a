// The registration form: the fields the server asks for, inline e-mail and telephone confirmation, password
// policy, agreements.
import { Loader2 } from 'lucide-react';
import { Button } from '../../tolvane/ui/buttons';
import type { AnyRecord, AuthApi, AuthResult } from '../authApi';
import {
  AgreementList,
  EmailField,
  ExtraFieldInputs,
  IdentifierChoice,
  MethodChoice,
  NewPasswordField,
  PhoneField,
} from './SignUpFields';
import { SIGNUP_TEXTS } from './signupTexts';
import { useSignUpForm } from './useSignUpForm';

export { SIGNUP_TEXTS } from './signupTexts';

export interface SignUpFormProps {
  api: AuthApi;
  settings: AnyRecord;
  user: AnyRecord | null;
  loading: boolean;
  setLoading: (value: boolean) => void;
  setError: (value: string | null) => void;
  onRegistered: (result: AuthResult) => Promise<void>;
  onSignIn: () => void;
  className?: string;
}

export function SignUpForm({ loading, onSignIn, className, ...input }: SignUpFormProps) {
  const form = useSignUpForm(input);
  return (
    <form className={`qz-auth-form ${className ?? ''}`} onSubmit={(event) => void form.submit(event)} noValidate>
      <IdentifierChoice form={form} />
      <ExtraFieldInputs form={form} />
      <EmailField form={form} />
      <PhoneField form={form} />
      <MethodChoice form={form} />
      <NewPasswordField form={form} />
      <AgreementList form={form} />
      <Button type="submit" size="lg" disabled={loading} className="qz-auth-form__primary">
        {loading ? <Loader2 size={16} className="qz-auth-spin" aria-hidden="true" /> : null}
        {SIGNUP_TEXTS.create}
      </Button>
      <button type="button" className="qz-auth-link qz-auth-form__switch" onClick={onSignIn}>
        {SIGNUP_TEXTS.haveAccount}
      </button>
    </form>
  );
}
