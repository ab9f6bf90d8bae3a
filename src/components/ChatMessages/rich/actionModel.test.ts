import { describe, expect, it, vi } from 'vitest';
import { ApiEnvelopeError } from '../../../api/errors';
import { richActionAnswerOf, richActionOf } from '../../../api/decoders/richMessage';
import {
  actionFailureText,
  actionStyleOf,
  executeRichAction,
  needsConfirmation,
  type ActionTools,
} from './actionModel';
import { richImageUrl, richSafeUrl } from './safeUrl';

const BACKEND = 'http://127.0.0.2:4000';
const resolve = (path: string) => (path.startsWith('/') && !path.startsWith('//') ? BACKEND + path : path);

describe('safe URL', () => {
  it.each([
    ['https://example.org/a?b=1', 'https://example.org/a?b=1'],
    ['  HTTP://Example.org  ', 'http://example.org/'],
    ['mailto:a@example.org', 'mailto:a@example.org'],
    ['tel:+79991234567', 'tel:+79991234567'],
    ['/files/report.pdf', `${BACKEND}/files/report.pdf`],
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['java\tscript:alert(1)', ''],
    ['data:text/html,<b>x</b>', ''],
    ['vbscript:x', ''],
    ['file:///etc/passwd', ''],
    ['//evil.example', ''],
    ['/\\evil.example', ''],
    ['\\\\evil.example', ''],
    ['https://user:pw@example.org/', ''],
    ['https://:pw@example.org/', ''],
    ['ftp://example.org/', ''],
    ['relative/path', ''],
    ['https://exa\u0000mple.org', ''],
    ['', ''],
  ])('%j → %j', (value, url) => expect(richSafeUrl(value, resolve)).toBe(url));

  it('a path stays unopened without a backend to resolve it against', () => {
    expect(richSafeUrl('/files/a', (path) => path)).toBe('');
    expect(richSafeUrl(42, resolve)).toBe('');
  });

  it('images only from the backend origin', () => {
    expect(richImageUrl('/a.png', resolve, BACKEND)).toBe(`${BACKEND}/a.png`);
    expect(richImageUrl(`${BACKEND}/b.png`, resolve, BACKEND)).toBe(`${BACKEND}/b.png`);
    expect(richImageUrl('https://evil.example/c.png', resolve, BACKEND)).toBe('');
    expect(richImageUrl('/a.png', resolve, '')).toBe('');
  });
});

describe('action styles and confirmation', () => {
  it.each([
    [{ target: 'diviriv.job.cancel' }, 'reject'],
    [{ target: 'qzrich.diff.reject' }, 'reject'],
    [{ target: 'x', policy: { tone: 'danger' } }, 'reject'],
    [{ target: 'dararur.approval.reject' }, 'reject'],
    [{ target: 'qzrich.diff.apply' }, 'patch'],
    [{ target: 'diviriv.job.retry' }, 'job'],
    [{ target: 'qzrich.table.page' }, 'state'],
    [{ target: 'dararur.approval.approve' }, 'approve'],
    [{ type: 'copy' }, 'approve'],
  ])('%j is styled %s', (raw, style) => expect(actionStyleOf(richActionOf(raw, 0)!)).toBe(style));

  it.each([
    [{ target: 'dararur.approval.approve' }, true],
    [{ target: 'dararur.approval.approve', policy: { confirm: false } }, false],
    [{ type: 'copy' }, false],
    [{ type: 'copy', policy: { confirm: true } }, true],
    [{ type: 'copy', policy: { confirm: 'yes' } }, false],
  ])('%j asks first: %s', (raw, asks) => expect(needsConfirmation(richActionOf(raw, 0)!)).toBe(asks));
});

function makeTools(overrides: Partial<ActionTools> = {}): ActionTools & { opened: string[]; copied: string[] } {
  const opened: string[] = [];
  const copied: string[] = [];
  return {
    opened,
    copied,
    confirm: vi.fn(async () => true),
    post: vi.fn(async () => richActionAnswerOf({ data: { ok: true } })),
    open: (url) => {
      opened.push(url);
      return true;
    },
    copy: async (text) => {
      copied.push(text);
      return true;
    },
    resolve,
    ...overrides,
  };
}

const run = (raw: Record<string, unknown>, tools: ActionTools) => executeRichAction(richActionOf(raw, 0)!, tools);

describe('executing actions', () => {
  it.each([['javascript:alert(1)'], ['//evil.example'], ['/\\evil.example']])(
    'open_url to %j reports "Ссылка недоступна" and opens nothing',
    async (target) => {
      const tools = makeTools();
      expect(await run({ type: 'open_url', target }, tools)).toMatchObject({ text: 'Ссылка недоступна', ok: false });
      expect(tools.opened).toEqual([]);
      expect(tools.post).not.toHaveBeenCalled();
    },
  );

  it('open_url takes the first safe of target and args, relative paths on the backend', async () => {
    const tools = makeTools();
    expect(await run({ type: 'open_url', target: 'nope', args: { public_url: '/r/1' } }, tools)).toMatchObject({
      text: 'Открыто',
    });
    expect(tools.opened).toEqual([`${BACKEND}/r/1`]);
  });

  it('copy: copy_value, text, then the target; a failed copy says so', async () => {
    const tools = makeTools();
    expect((await run({ type: 'copy', target: 't', args: { text: 'x' } }, tools)).text).toBe('Скопировано');
    expect(tools.copied).toEqual(['x']);
    const failing = makeTools({ copy: async () => false });
    expect((await run({ type: 'copy', target: 't' }, failing)).text).toBe('Не удалось скопировать');
  });

  it('open_artifact reports the reference', async () => {
    expect((await run({ type: 'open_artifact', args: { storage_ref: 's3://a' } }, makeTools())).text).toBe('s3://a');
    expect((await run({ type: 'open_artifact' }, makeTools())).text).toBe('Artifact ref доступен');
  });

  it('a declined confirmation does nothing', async () => {
    const tools = makeTools({ confirm: vi.fn(async () => false) });
    expect(await run({ target: 'dararur.approval.approve', label: 'Одобрить' }, tools)).toMatchObject({ ran: false });
    expect(tools.confirm).toHaveBeenCalledWith('Подтвердить действие: Одобрить?');
    expect(tools.post).not.toHaveBeenCalled();
  });

  it('server actions: the answer text, its state and rich; local effects after an accepted answer', async () => {
    const rich = { schema: 'qz.rich_message.v1', blocks: [{ type: 'text', text: 'новое' }] };
    const post = vi.fn(async () =>
      richActionAnswerOf({
        success: true,
        data: { ok: true, notice: 'Принято', next_state: { state: { page: 2 } }, rich },
      }),
    );
    const tools = makeTools({ post, confirm: vi.fn(async () => true) });
    const outcome = await run({ target: 'qzrich.table.page', args: { page: 2 } }, tools);
    expect(outcome).toMatchObject({ ran: true, ok: true, text: 'Принято', state: { page: 2 }, rich });

    const opener = makeTools();
    await run({ type: 'open_url', callback_data: 'qzr:1', target: 'https://example.org/' }, opener);
    expect(opener.post).toHaveBeenCalledWith({ callback_data: 'qzr:1', action_id: '', action_type: 'open_url' });
    expect(opener.opened).toEqual(['https://example.org/']);

    const refused = makeTools({ post: vi.fn(async () => richActionAnswerOf({ ok: false })) });
    expect(
      await run({ type: 'open_url', callback_data: 'qzr:1', target: 'https://example.org/' }, refused),
    ).toMatchObject({ ok: false, text: 'Не удалось выполнить действие' });
    expect(refused.opened).toEqual([]);
  });

  it('failures show Russian texts; codes go to the log', async () => {
    const log = vi.fn();
    const envelope = new ApiEnvelopeError('Действие устарело', 'stale', {});
    expect(actionFailureText(envelope, log)).toBe('Действие устарело');
    expect(actionFailureText(new ApiEnvelopeError('action_forbidden', 'action_forbidden', {}), log)).toBe(
      'Не удалось выполнить действие',
    );
    expect(log).toHaveBeenLastCalledWith('action_forbidden', 'action_forbidden');
    const http = Object.assign(new Error('Request failed with status code 500'), {
      response: { status: 500, data: {} },
    });
    expect(actionFailureText(http)).toBe('Ошибка сервера. Попробуйте позже.');
    expect(actionFailureText(new Error('boom'))).toBe('Не удалось выполнить действие');
    const tools = makeTools({ post: vi.fn(async () => Promise.reject(envelope)) });
    expect(await run({ target: 'diviriv.job.retry' }, tools)).toMatchObject({ ok: false, text: 'Действие устарело' });
  });
});
