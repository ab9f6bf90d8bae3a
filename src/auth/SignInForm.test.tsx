import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { userFacingAuthError } from './errorText';
import { SignInForm } from './SignInForm';
import { AUTH_TEXTS } from './texts';

function Form({ error = null, loading = false }: { error?: string | null; loading?: boolean }) {
  const [login, setLogin] = useState('');
  const [password, setPassword] = useState('');
  return (
    <SignInForm
      settings={{}}
      user={null}
      onForgetUser={() => undefined}
      login={login}
      password={password}
      onLogin={setLogin}
      onPassword={setPassword}
      loading={loading}
      onSubmit={() => undefined}
      onValidationError={() => undefined}
      onForgot={() => undefined}
      onRegister={() => undefined}
      error={error}
      errorId="banner"
    />
  );
}

const loginField = () => screen.getByRole('textbox', { name: 'Логин, email или телефон' });
const passwordField = () => screen.getByPlaceholderText('••••••••');
const submit = () => fireEvent.click(screen.getByRole('button', { name: AUTH_TEXTS.signIn }));

afterEach(() => vi.restoreAllMocks());

describe('SignInForm focus', () => {
  it('opens on the login field', () => {
    render(<Form />);
    expect(document.activeElement).toBe(loginField());
  });

  it('a refused submit goes to the first field in error, marked and described', () => {
    render(<Form />);
    passwordField().focus();
    submit();
    expect(document.activeElement).toBe(loginField());
    expect(loginField().getAttribute('aria-invalid')).toBe('true');
    expect(document.getElementById(loginField().getAttribute('aria-describedby')!)?.textContent).toBe(
      AUTH_TEXTS.loginEmpty,
    );
    fireEvent.change(loginField(), { target: { value: 'anna' } });
    submit();
    expect(document.activeElement).toBe(passwordField());
    expect(loginField().getAttribute('aria-invalid')).toBeNull();
  });

  it("the server's refusal brings the focus back to the login field once loading ends", () => {
    const { rerender } = render(<Form loading />);
    (document.activeElement as HTMLElement).blur();
    rerender(<Form loading error="Неверный логин или пароль" />);
    expect(document.activeElement).not.toBe(loginField());
    rerender(<Form error="Неверный логин или пароль" />);
    expect(document.activeElement).toBe(loginField());
    expect(loginField().getAttribute('aria-describedby')).toBe('banner');
  });
});

describe('userFacingAuthError', () => {
  const at = (template: string) => template.replace('{address}', 'https://chat.example.org:8443');
  it.each([
    ['Failed to fetch', undefined, AUTH_TEXTS.serverUnreachable],
    ['Load failed', 'https://chat.example.org:8443/api/Chat', at(AUTH_TEXTS.serverUnreachableAt)],
    [AUTH_TEXTS.requestTimedOut, 'https://chat.example.org:8443', at(AUTH_TEXTS.serverUnreachableAt)],
    ['Bad JSON: <!DOCTYPE html><html><head>', '/api/Chat', AUTH_TEXTS.serverBadAnswer],
    ['Auth info HTTP 500', 'https://chat.example.org:8443/api', at(AUTH_TEXTS.serverBadAnswerAt)],
    [AUTH_TEXTS.authInfoBadJson, undefined, AUTH_TEXTS.serverBadAnswer],
    ['Неверный логин или пароль', 'https://chat.example.org:8443', 'Неверный логин или пароль'],
  ])('%j at %j', (text, base, shown) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(userFacingAuthError(text, base)).toBe(shown);
    expect(warn).toHaveBeenCalledTimes(shown === text ? 0 : 1);
    warn.mockRestore();
  });
});
