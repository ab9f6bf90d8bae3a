import '../../tolvane/ui/testing/domStubs';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useEffect } from 'react';
import { setTagsTransport } from '../../api/messageTags';
import { MessageTagPicker } from './MessageTagPicker';
import { MessageTagRow } from './MessageTagRow';
import { MessageTagsButton } from './MessageTagsButton';
import { useMessageTags } from './MessageTagsContext';
import { MessageTagsProvider } from './MessageTagsProvider';
import { openMessageTagPicker, tagPickerChannel } from './tagPickerChannel';

type Tag = { id: number; scope: string; name: string; title: string | null; color: string | null; is_active: number };

/** The tag methods over a small in-memory model, answering the envelope as the backend does. */
function backend(tags: Tag[], onMessage: Record<string, number[]>) {
  const calls: string[] = [];
  const failing = new Set<string>();
  let nextId = 50;
  const byId = new Map(tags.map((tag) => [tag.id, tag]));
  const listOf = (messageId: unknown) => (onMessage[String(messageId)] ?? []).map((id) => byId.get(id));
  const restore = setTagsTransport(async (method, body) => {
    calls.push(`${method} ${JSON.stringify(body)}`);
    if (failing.has(method)) return { success: false, err: 'Нет доступа' };
    switch (method) {
      case 'messageTagsListApi': {
        const counts = new Map<number, number>();
        for (const ids of Object.values(onMessage)) for (const id of ids) counts.set(id, (counts.get(id) ?? 0) + 1);
        const facets = [...counts].map(([tag_id, messages_count]) => ({ tag_id, messages_count }));
        return { success: true, data: { tags: [...byId.values()], facets } };
      }
      case 'messageTagsGetApi':
        return { success: true, data: { tags: listOf(body.message_id) } };
      case 'messageTagsPatchApi': {
        const key = String(body.message_id);
        const remove = body.remove_tag_ids as number[];
        onMessage[key] = [
          ...(onMessage[key] ?? []).filter((id) => !remove.includes(id)),
          ...(body.add_tag_ids as number[]),
        ];
        return { success: true, data: { tags: listOf(key) } };
      }
      case 'messageTagSaveApi': {
        const id = (body.id as number | undefined) ?? nextId++;
        const saved = { ...(byId.get(id) ?? { title: null, color: null }), ...body, id } as Tag;
        byId.set(id, saved);
        return { success: true, data: { tag: saved } };
      }
      case 'messageTagDeleteApi':
        byId.set(body.id as number, { ...byId.get(body.id as number)!, is_active: 0 });
        return { success: true, data: null };
    }
    return { success: false, err: 'method not found' };
  });
  return { calls, failing, restore, onMessage };
}

const tag = (id: number, name: string, extra: Partial<Tag> = {}): Tag => ({
  id,
  scope: 'private',
  name,
  title: null,
  color: null,
  is_active: 1,
  ...extra,
});

let server: ReturnType<typeof backend> | null = null;
afterEach(() => {
  server?.restore();
  server = null;
  act(() => tagPickerChannel.dismiss());
});

/** What the timeline does with a loaded page: hands the tags its messages carry to the provider. */
function Timeline({ messages }: { messages: unknown[] }) {
  const { ingestMessageTagsFromMessages } = useMessageTags();
  useEffect(() => ingestMessageTagsFromMessages(messages), [ingestMessageTagsFromMessages, messages]);
  return null;
}

function mount(ids: number[] = [10, 11], messages: unknown[] = []) {
  return render(
    <MessageTagsProvider sessionId="S1">
      <Timeline messages={messages} />
      <MessageTagsButton />
      {ids.map((id) => (
        <MessageTagRow key={id} messageId={id} />
      ))}
      <MessageTagPicker />
    </MessageTagsProvider>,
  );
}

const rowsOf = () =>
  screen.getAllByRole('button', { name: /^Фильтр по тегу #/ }).map((row) => row.getAttribute('aria-label')!.slice(16));

describe('header tag button', () => {
  test('lists by usage then by name, switches to А-Я, searches from five tags', async () => {
    server = backend(
      [tag(1, 'бета'), tag(2, 'альфа'), tag(3, 'Вега'), tag(4, 'гамма', { title: 'Гамма Луч' }), tag(5, 'дельта')],
      { '10': [5, 3], '11': [3] },
    );
    mount([]);
    const button = await screen.findByRole('button', { name: 'Теги чата' });
    expect(button.getAttribute('title')).toBe('Теги');
    fireEvent.click(button);
    await waitFor(() => expect(rowsOf()).toEqual(['Вега', 'дельта', 'альфа', 'бета', 'Гамма_Луч']));
    fireEvent.click(screen.getByRole('button', { name: 'Сортировка по алфавиту' }));
    expect(rowsOf()).toEqual(['альфа', 'бета', 'Вега', 'Гамма_Луч', 'дельта']);
    fireEvent.change(screen.getByPlaceholderText('Поиск по тегам'), { target: { value: ' гамма  луч' } });
    expect(rowsOf()).toEqual(['Гамма_Луч']);
    fireEvent.change(screen.getByPlaceholderText('Поиск по тегам'), { target: { value: 'нет такого' } });
    expect(screen.getByText('Тегов не найдено.')).toBeTruthy();
  });

  test('the button is absent while the chat has no tags', async () => {
    server = backend([], {});
    mount([]);
    await waitFor(() => expect(server!.calls).toEqual(['messageTagsListApi {"session_id":"S1"}']));
    expect(screen.queryByRole('button', { name: 'Теги чата' })).toBeNull();
  });

  test('a chosen tag filters; the button then names it with its count; "Сбросить" clears it', async () => {
    server = backend([tag(1, 'срочно', { color: 'red' }), tag(2, 'счёт')], { '10': [1], '11': [1, 2] });
    mount();
    fireEvent.click(await screen.findByRole('button', { name: 'Теги чата' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Фильтр по тегу #срочно' }));
    const filter = await screen.findByRole('button', { name: 'Фильтр по тегу: #срочно' });
    expect(filter.getAttribute('title')).toBe('Фильтр: #срочно');
    expect(filter.textContent).toBe('#срочно2');
    fireEvent.click(filter);
    fireEvent.click(await screen.findByRole('button', { name: 'Сбросить' }));
    await screen.findByRole('button', { name: 'Теги чата' });
  });

  test('edit mode renames and recolours; deleting the filter tag clears the filter, through the fallback', async () => {
    server = backend([tag(1, 'срочно'), tag(2, 'счёт')], { '10': [1] });
    mount([10], [{ id: 10, tags: [tag(1, 'срочно')] }]);
    fireEvent.click(await screen.findByRole('button', { name: 'Теги чата' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Фильтр по тегу #счёт' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Фильтр по тегу: #счёт' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Править' }));
    expect(screen.queryByRole('button', { name: 'Сбросить' })).toBeNull();

    const row = screen.getByRole('group', { name: 'Редактировать тег #срочно' });
    fireEvent.click(within(row).getByRole('button', { name: 'Открыть редактор' }));
    const save = within(row).getByRole('button', { name: 'Сохранить изменения тега' });
    expect((save as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(within(row).getByPlaceholderText('Например: Важное'), { target: { value: 'очень срочно' } });
    expect(within(row).getByText('#очень_срочно')).toBeTruthy();
    fireEvent.click(within(row).getByRole('radio', { name: 'green' }));
    fireEvent.click(save);
    await screen.findByRole('group', { name: 'Редактировать тег #очень_срочно' });
    expect(server.calls).toContain('messageTagSaveApi {"id":1,"title":"очень срочно","color":"green","is_active":1}');
    // The row under message 10 follows the new name.
    expect(screen.getByRole('button', { name: 'Тег #очень_срочно' })).toBeTruthy();

    server.failing.add('messageTagDeleteApi');
    const other = screen.getByRole('group', { name: 'Редактировать тег #счёт' });
    fireEvent.click(within(other).getByRole('button', { name: 'Открыть редактор' }));
    fireEvent.click(within(other).getByRole('button', { name: 'Удалить…' }));
    fireEvent.click(within(other).getByRole('button', { name: 'Подтвердить удаление тега' }));
    await waitFor(() => expect(screen.queryByRole('group', { name: 'Редактировать тег #счёт' })).toBeNull());
    expect(server.calls.slice(-2)).toEqual([
      'messageTagDeleteApi {"id":2}',
      'messageTagSaveApi {"id":2,"is_active":0}',
    ]);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await screen.findByRole('button', { name: 'Теги чата' });
  });
});

describe('tag row and tag popover', () => {
  test('a row shows the tags its message came with; its chip toggles the filter', async () => {
    server = backend([tag(1, 'срочно'), tag(2, 'счёт')], { '10': [1, 2], '11': [2] });
    mount([10, 11], [{ id: 10, tags: [tag(1, 'срочно'), tag(2, 'счёт')] }]);
    const chip = await screen.findByRole('button', { name: 'Тег #срочно' });
    expect(screen.getAllByRole('button', { name: /^Тег #/ })).toHaveLength(2);
    fireEvent.click(chip);
    await screen.findByRole('button', { name: 'Фильтр по тегу: #срочно' });
    expect(chip.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(chip);
    await screen.findByRole('button', { name: 'Теги чата' });
    // Rows read what the timeline handed over: no request per message.
    expect(server.calls.filter((call) => call.startsWith('messageTagsGetApi'))).toEqual([]);
  });

  test('Enter creates a tag in the chosen scope and attaches it; the popover then closes', async () => {
    server = backend([tag(1, 'срочно', { scope: 'session_shared', color: 'gold' })], {});
    mount();
    await screen.findByRole('button', { name: 'Теги чата' });
    act(() => openMessageTagPicker(10, document.body));
    expect(await screen.findByText('Пока нет тегов.')).toBeTruthy();
    const input = screen.getByPlaceholderText('#тег (можно без #)');
    fireEvent.change(input, { target: { value: '##Срочно' } });
    // In the private scope the shared tag is not the same tag.
    expect(screen.queryByText('Будет прикреплён существующий тег:')).toBeNull();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Видно всем в чате' }));
    expect(await screen.findByText('Будет прикреплён существующий тег:')).toBeTruthy();
    expect(screen.getByRole('radio', { name: 'gold' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Видно всем в чате' }));
    fireEvent.submit(input.closest('form')!);
    await waitFor(() => expect(tagPickerChannel.getValue()).toBeNull());
    expect(server.calls).toContain(
      'messageTagSaveApi {"scope":"private","name":"Срочно","title":null,"color":"gold","is_active":1}',
    );
    expect(server.onMessage['10']).toEqual([50]);
    expect(screen.getByRole('button', { name: 'Тег #Срочно' })).toBeTruthy();
  });

  test('a refused attach keeps the popover and its text; removing a chip detaches', async () => {
    server = backend([tag(1, 'срочно'), tag(2, 'счёт')], { '10': [2] });
    mount();
    await screen.findByRole('button', { name: 'Теги чата' });
    act(() => openMessageTagPicker(10, null));
    await screen.findByRole('button', { name: 'Удалить тег' });
    server.failing.add('messageTagsPatchApi');
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const input = screen.getByPlaceholderText('#тег (можно без #)');
    fireEvent.change(input, { target: { value: 'срочно' } });
    fireEvent.submit(input.closest('form')!);
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'Нет доступа');
    expect((input as HTMLInputElement).value).toBe('срочно');
    expect(tagPickerChannel.getValue()).not.toBeNull();

    server.failing.clear();
    fireEvent.click(screen.getByRole('button', { name: 'Удалить тег' }));
    expect(await screen.findByText('Пока нет тегов.')).toBeTruthy();
    expect(server.calls.at(-1)).toBe(
      'messageTagsPatchApi {"session_id":"S1","message_id":10,"add_tag_ids":[],"remove_tag_ids":[2]}',
    );
  });
});
