import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { toast } from '../../../tolvane/ui';
import { buildLocationEntity } from './entities';
import { useAttachmentSends, type AttachmentSendArgs } from './useAttachmentSends';

const objectSends = vi.hoisted(() => [] as { params: Record<string, unknown>; fail: boolean }[]);
vi.mock('../../../api/chatApi', () => ({
  messageObjectSendRequest: ({ params }: { params: Record<string, unknown> }) => {
    const failing = params.object_ref === 'broken';
    objectSends.push({ params, fail: failing });
    return failing ? Promise.reject(new Error('x')) : Promise.resolve({ success: true });
  },
}));

let notices: string[] = [];
beforeEach(() => {
  objectSends.length = 0;
  notices = [];
  for (const kind of ['warning', 'message', 'error', 'success'] as const) {
    vi.spyOn(toast, kind).mockImplementation((text: unknown) => {
      notices.push(`${kind}: ${String(text)}`);
      return 0;
    });
  }
});
afterEach(() => vi.restoreAllMocks());

function setup(overrides: Partial<AttachmentSendArgs> = {}) {
  const args: AttachmentSendArgs = {
    sessionId: 'S1',
    text: '  к заказу  ',
    replyMessage: { id: 31 },
    isEditing: false,
    uploading: false,
    sendOverrides: { send_as: 'operator' },
    keyboardOverride: { type: 'inline', rows: [[{ text: 'Да' }]] },
    contentGeneration: () => 4,
    sendNewMessage: vi.fn(async () => 'ok' as const),
    handleSendMessage: vi.fn(async () => true),
    clearState: vi.fn(),
    clearDraftForSession: vi.fn(),
    stopTyping: vi.fn(),
    ...overrides,
  };
  return { args, ...renderHook(() => useAttachmentSends(args)) };
}

const dropOf = (data: Record<string, string>) => ({
  dataTransfer: { getData: (type: string) => data[type] ?? '' },
  preventDefault: vi.fn(),
});

it('a bot asked for the location: the entity goes alone, without text, files or keyboard, and the field stays', async () => {
  const { args, result } = setup();
  const entity = buildLocationEntity({ latitude: 1, longitude: 2, source: 'bot_request_location' });
  await act(async () => {
    expect(await result.current.handleSendStructuredEntity(entity)).toBe(true);
  });
  expect(args.handleSendMessage).toHaveBeenCalledWith({
    send_as: 'operator',
    entities: [entity],
    location: entity.payload,
    text: '',
    files: 0,
    __preserveComposerDraft: true,
  });
  expect(args.clearDraftForSession).not.toHaveBeenCalled();
});

it('an own location goes with the composer (keyboard included) and removes the emptied draft', async () => {
  const { args, result } = setup({ text: '' });
  const entity = buildLocationEntity({ latitude: 1, longitude: 2, source: 'composer_geolocation' });
  await act(async () => {
    await result.current.handleSendStructuredEntity(entity);
  });
  expect(args.handleSendMessage).toHaveBeenCalledWith({
    send_as: 'operator',
    entities: [entity],
    location: entity.payload,
    keyboard: args.keyboardOverride,
  });
  expect(args.clearDraftForSession).toHaveBeenCalledWith('S1');
});

it('entity sends wait for the edit to end and for the upload', async () => {
  const entity = buildLocationEntity({ latitude: 1, longitude: 2, source: 'composer_geolocation' });
  for (const blocked of [{ isEditing: true }, { uploading: true }]) {
    const { args, result } = setup(blocked);
    await act(async () => {
      expect(await result.current.handleSendStructuredEntity(entity)).toBe(false);
      expect(await result.current.handleSendOwnContact()).toBe('refused');
    });
    expect(args.handleSendMessage).not.toHaveBeenCalled();
  }
  expect(notices).toEqual([
    'warning: Сначала завершите редактирование сообщения',
    'warning: Сначала завершите редактирование сообщения',
    'message: Дождитесь завершения загрузки файлов',
    'message: Дождитесь завершения загрузки файлов',
  ]);
});

it('the own contact answers the bot with a structured request', async () => {
  const { args, result } = setup();
  await act(async () => {
    expect(await result.current.handleSendOwnContact()).toBe('ok');
  });
  expect(args.sendNewMessage).toHaveBeenCalledWith({
    send_as: 'operator',
    text: '',
    files: 0,
    structured_request: 'own_contact',
    meta: { structured_request: 'own_contact', source: 'bot_request_contact' },
    __preserveComposerDraft: true,
  });
});

it('a dropped "@OBJECT:" sends that object with the text as comment and clears the composer', async () => {
  const { args, result } = setup();
  const event = dropOf({ 'text/plain': '@OBJECT:obj-5' });
  await act(async () => {
    expect(result.current.handleObjectDrop(event)).toBe(true);
    await Promise.resolve();
  });
  expect(event.preventDefault).toHaveBeenCalled();
  expect(objectSends.map((send) => send.params)).toEqual([
    {
      send_as: 'operator',
      session_id: 'S1',
      object_ref: 'obj-5',
      comment: 'к заказу',
      view: 'medium',
      surface: 'chat.message',
      context: 'composer_drop',
      reply_to: 31,
    },
  ]);
  expect(args.clearState).toHaveBeenCalled();
  expect(args.clearDraftForSession).toHaveBeenCalledWith('S1');
  expect(notices).toEqual(['success: Объект отправлен в чат']);
});

it('a drop that names no object is left to the field; a failed object send keeps the composer', async () => {
  const { args, result } = setup();
  const text = dropOf({ 'text/plain': 'обычный текст' });
  expect(result.current.handleObjectDrop(text)).toBe(false);
  expect(text.preventDefault).not.toHaveBeenCalled();
  await act(async () => {
    result.current.handleObjectDrop(dropOf({ 'text/plain': '@OBJECT:broken' }));
    await Promise.resolve();
    await Promise.resolve();
  });
  expect(args.clearState).not.toHaveBeenCalled();
  expect(notices).toEqual(['error: Не удалось отправить объект']);
});
