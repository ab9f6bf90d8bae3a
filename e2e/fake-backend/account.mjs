// Sign-in, registration, verification codes, password recovery, provider starts and callbacks and sign-out:
// form posts under /api/user,
// /api/User and /api/QzAuth. Accounts live in state.accounts (login -> {password, user}); a successful sign-in
// mints a token and files it in state.users, which the current-user check and the Chat API read.
import { send } from './http.mjs';
import { AUTH_PREFIX } from './state.mjs';

let minted = 0;

function mintToken(state, user, kind) {
  minted += 1;
  const token =
    kind === 'session'
      ? `FAKEsession${String(minted).padStart(12, '0')}`
      : `${AUTH_PREFIX}fake${String(minted).padStart(16, '0')}`;
  state.users[token] = user;
  return token;
}

/** The tokens of a sign-in answer, in the form state.signInTokenForm names ("authorization", "session", "none"). */
function tokenFields(state, user) {
  const form = state.signInTokenForm ?? 'authorization';
  if (form === 'none') return {};
  if (form === 'session') return { sessid: mintToken(state, user, 'session') };
  return { authorization_token: mintToken(state, user, 'authorization') };
}

function ok(res, fields = {}) {
  send(res, 200, { success: true, err: '', ...fields });
}

function fail(res, err, fields = {}) {
  send(res, 200, { success: false, err, error: err, ...fields });
}

const CODE = '123456';

export function handleAccount(ctx) {
  const { method, path, res, state, fields } = ctx;
  if (method === 'GET' && (path === '/api/User/auth/info' || path === '/api/User/authInfo')) {
    send(res, 200, {
      success: true,
      data: { settings: state.authSettings, registered: false, user: state.authInfoUser },
    });
    return true;
  }
  if (method !== 'POST') return false;
  const social = /^\/api\/user\/social\/([a-z]+)\/start$/.exec(path);
  if (social) {
    ok(res, {
      redirect: `${ctx.url.origin}/oauth/${social[1]}?origin=${encodeURIComponent(String(fields.origin ?? ''))}`,
    });
    return true;
  }
  if (/^\/api\/User\/social\/[a-z]+\/callback$/.test(path)) {
    ok(res);
    return true;
  }
  switch (path) {
    case '/api/user/auth': {
      const account =
        state.accounts[
          String(fields.login ?? '')
            .trim()
            .toLowerCase()
        ];
      if (!account || account.password !== fields.pass) {
        fail(res, 'Неверный логин или пароль');
        return true;
      }
      ok(res, { data: { user: account.user, ...tokenFields(state, account.user) } });
      return true;
    }
    case '/api/User/register':
    case '/api/QzAuth/register': {
      const login = String(fields.email || fields.phone || '')
        .trim()
        .toLowerCase();
      if (!login || !fields.password) {
        fail(res, 'Заполните обязательные поля');
        return true;
      }
      if (state.accounts[login]) {
        fail(res, 'Пользователь уже существует');
        return true;
      }
      const user = {
        id: 100 + Object.keys(state.accounts).length,
        person_id: 100 + Object.keys(state.accounts).length,
        name: String(fields.name || login),
        email: fields.email || undefined,
        phone: fields.phone || undefined,
        role: 'operator',
      };
      state.accounts[login] = { password: String(fields.password), user };
      ok(res, { data: { user, ...tokenFields(state, user) } });
      return true;
    }
    case '/api/QzAuth/emailVerificationStart':
      ok(res, { message: 'Код отправлен', data: { emailVerificationSession: `email-${fields.email}` } });
      return true;
    case '/api/QzAuth/emailVerificationCode':
      fields.code === CODE
        ? ok(res, { data: { emailVerificationSession: fields.sessionKey } })
        : fail(res, 'Неверный код');
      return true;
    case '/api/QzAuth/phoneVerificationStart':
      ok(res, {
        data: { sessionKey: `phone-${fields.phone}`, timeoutPeriod: 60, type: fields.verification_method || 'sms' },
      });
      return true;
    case '/api/QzAuth/phoneVerificationStatus':
      ok(res, { data: { status: 'verified' } });
      return true;
    case '/api/QzAuth/phoneVerificationCode':
      fields.code === CODE
        ? ok(res, { data: { phoneVerificationSession: fields.sessionKey } })
        : fail(res, 'Неверный код');
      return true;
    case '/api/User/passwordRecovery/sendCode':
      ok(res, { session: `recovery-${fields.email}`, timeoutPeriod: 60 });
      return true;
    case '/api/User/passwordRecovery/confirmCode':
      fields.code === CODE ? ok(res) : fail(res, 'Неверный код');
      return true;
    case '/api/User/passwordRecovery/setNewPassword': {
      const account =
        state.accounts[
          String(fields.email ?? '')
            .trim()
            .toLowerCase()
        ];
      if (!account || fields.session !== `recovery-${fields.email}`) fail(res, 'Не удалось изменить пароль');
      else {
        account.password = String(fields.password);
        ok(res, { message: 'Пароль изменён' });
      }
      return true;
    }
    case '/api/User/logout': {
      if (ctx.token) delete state.users[ctx.token];
      ok(res);
      return true;
    }
    default:
      return false;
  }
}
