import { afterEach, expect, it, vi } from 'vitest';
import * as client from '../../api/client';
import { fetchChatTitle, resetChatTitlesForTests } from './chatTitleFetch';

afterEach(() => {
  vi.restoreAllMocks();
  resetChatTitlesForTests();
});

it('asks the chat record once per chat, reads its title, and asks again after a failure', async () => {
  const answers: Array<unknown> = [
    { success: true, data: { session_id: 'G', type: 'group', chat_name: 'Отдел продаж' } },
    new Error('offline'),
    { success: true, data: { session_id: 'P', type: 'group', chat_name: 'Поддержка' } },
  ];
  const post = vi.spyOn(client, 'chatApiPost').mockImplementation(async () => {
    const next = answers.shift();
    if (next instanceof Error) throw next;
    return next;
  });
  expect(await Promise.all([fetchChatTitle('G'), fetchChatTitle('G')])).toEqual(['Отдел продаж', 'Отдел продаж']);
  expect(await fetchChatTitle('P')).toBe('');
  expect(await fetchChatTitle('P')).toBe('Поддержка');
  expect(post.mock.calls.map(([url, body, config]) => [url.replace(/^.*\/api\//, '/api/'), body, config])).toEqual([
    ['/api/Chat/data', { session_id: 'G' }, { suppressErrorAlert: true, timeout: 10_000 }],
    ['/api/Chat/data', { session_id: 'P' }, { suppressErrorAlert: true, timeout: 10_000 }],
    ['/api/Chat/data', { session_id: 'P' }, { suppressErrorAlert: true, timeout: 10_000 }],
  ]);
});
