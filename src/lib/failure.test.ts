import { describe, expect, it } from 'vitest';
import { failureText, isNetworkFailure, looksLikeHtml } from './failure';

const abort = Object.assign(new Error('The operation was aborted.'), { name: 'AbortError' });

describe('failure texts', () => {
  it.each([
    ['a text', 'gone', undefined, 'gone'],
    ['an error', new Error('broke'), undefined, 'broke'],
    ['a blank text', '', undefined, ''],
    ['an error without a message', new Error(''), undefined, ''],
    ['a record', { message: 'x' }, undefined, '[object Object]'],
    ['nothing', undefined, undefined, 'undefined'],
    ['a text, with a fallback', 'gone', 'none', 'gone'],
    ['an error, with a fallback', new Error('broke'), 'none', 'broke'],
    ['a blank text, with a fallback', '', 'none', 'none'],
    ['an error without a message, with a fallback', new Error(''), 'none', 'none'],
    ['a record, with a fallback', { message: 'x' }, 'none', 'none'],
    ['nothing, with a fallback', null, 'none', 'none'],
  ])('text of %s', (_name, error, fallback, expected) => {
    expect(failureText(error, fallback)).toBe(expected);
  });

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
