import {
  contactGateError,
  contactGateMissingText,
  contactGatePrompt,
  contactGateTitle,
  eventsInResponse,
  getApiErrorCode,
  getApiErrorMessage,
  backendErrorText,
  ApiEnvelopeError,
} from './errors';

const failure = (code: string, errDesc?: unknown, err = '') => ({
  message: err || 'x',
  payload: { err, err_code: code, ...(errDesc === undefined ? {} : { err_desc: JSON.stringify(errDesc) }) },
});

describe('error readers', () => {
  it.each([
    [{ response: { data: { code: 'E42' } } }, 'E42'],
    ['plain text', ''],
    [{ err_code: ' top ', payload: { err_code: 'p' } }, 'top'],
    [{ payload: { err_code: ' ' }, response: { data: { err_code: 'body' } } }, 'body'],
  ])('getApiErrorCode(%j) = %j', (error, code) => {
    expect(getApiErrorCode(error)).toBe(code);
  });

  it.each([
    [{ payload: { err: ' ', error: 'p-error' }, message: 'm' }, 'p-error'],
    [{ response: { data: { message: 'body message' } }, message: 'm' }, 'body message'],
    [{ message: 'own' }, 'own'],
    [null, 'unknown_error'],
  ])('getApiErrorMessage(%j) = %j', (error, text) => {
    expect(getApiErrorMessage(error)).toBe(text);
  });
});

it.each([
  [new ApiEnvelopeError('Ошибка запроса', '', { success: false, err: '' }), 'запасной'],
  [new ApiEnvelopeError('Нет прав', 'denied', { success: false, err: 'Нет прав' }), 'Нет прав'],
  [{ message: 'Network Error' }, 'запасной'],
  [{ response: { status: 500, data: { message: 'Сервер занят' } }, message: 'Request failed' }, 'Сервер занят'],
])('backendErrorText(%j) shows only the backend text', (error, text) => {
  expect(backendErrorText(error, 'запасной')).toBe(text);
});

describe('contact gate', () => {
  it('matches a gate code behind any underscore-ended prefix', () => {
    expect(contactGateError(failure('widget_contact_required'))).toMatchObject({ err_code: 'widget_contact_required' });
    expect(contactGateError(failure('xcontact_required'))).toBeNull();
    expect(contactGatePrompt(failure('a_b_contact_required'))).toBeNull();
  });

  it('own_contact_phone_missing without detail asks for the phone', () => {
    const prompt = contactGatePrompt(failure('own_contact_phone_missing'));
    expect(prompt).toMatchObject({ kinds: ['phone'], need: 'all', missing: ['phone'], reason: 'bot', privacy: null });
    expect(contactGateTitle(prompt!)).toBe('Свой контакт');
  });

  it('reads kinds, need, missing, field and privacy from err_desc', () => {
    const prompt = contactGatePrompt(
      failure(
        'contact_invalid',
        {
          ask: { kinds: [' EMAIL ', 'phone', 'fax'], need: 'any', missing: ['email'], field: 'email' },
          privacy: { href: '/p' },
        },
        'Неверная почта',
      ),
    )!;
    expect(prompt).toEqual({
      kinds: ['phone', 'email'],
      need: 'any',
      missing: ['email'],
      reason: 'message',
      field: 'email',
      error: 'Неверная почта',
      privacy: { label: 'Политика конфиденциальности', href: '/p' },
    });
    expect(contactGateTitle(prompt)).toBe('Оставьте телефон или почту');
    expect(contactGateMissingText(prompt, {})).toBe('Укажите телефон или почту');
    expect(contactGateMissingText(prompt, { phone: '1' })).toBe('');
    const all = { ...prompt, need: 'all' as const, missing: ['phone' as const, 'email' as const] };
    expect(contactGateTitle(all)).toBe('Оставьте телефон и почту');
    expect(contactGateMissingText(all, { phone: '1' })).toBe('Укажите почту');
    expect(contactGateMissingText(all, { email: 'a' })).toBe('Укажите номер телефона');
  });
});

it('eventsInResponse flattens lists and keeps typed events in order', () => {
  const body = {
    events: [{ type: 'a' }, [{ type: 'b' }, { type: '' }]],
    data: { ws_events: [{ type: 'c' }] },
    channels: { data: { realtimeEvents: [{ type: 'd' }] } },
  };
  expect(eventsInResponse(body).map((event) => event.type)).toEqual(['a', 'b', 'c', 'd']);
  expect(eventsInResponse('x')).toEqual([]);
});
