import { describe, expect, it } from 'vitest';
import { isNetworkFailure, looksLikeHtml } from './failure';

const abort = Object.assign(new Error('The operation was aborted.'), { name: 'AbortError' });

describe('failure texts', () => {
  it.each([
    ['WebKit', new TypeError('Load failed'), true],
    ['Chromium', new TypeError('Failed to fetch'), true],
    ['Firefox', new TypeError('NetworkError when attempting to fetch resource.'), true],
    ['the text alone', 'Failed to fetch', true],
    ['an abort', abort, false],
    ['a server text', new Error('Неверный логин или пароль'), false],
    ['an HTTP status text', 'Auth info HTTP 500', false],
  ])('network failure: %s', (_name, error, expected) => {
    expect(isNetworkFailure(error)).toBe(expected);
  });

  it.each([
    ['<!DOCTYPE html><html lang="en">', true],
    ['Bad JSON: <html>\n<head><title>502 Bad Gateway</title>', true],
    ['  <body class="x">', true],
    ['a < b and c > d', false],
    ['Ошибка /api/User/me: HTTP 502', false],
  ])('HTML: %j', (text, expected) => {
    expect(looksLikeHtml(text)).toBe(expected);
  });
});
