import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { QuickFormSchema } from '../quickFormSchema';
import { quickFormConfig } from './quickFormConfig';
import { QzFormQuickMiniApp, type QuickFormSubmitEvent } from './QzFormQuickMiniApp';

const host = { sessionUuid: 'mas-1', launchKey: 'k', originMessageId: 4, buttonText: 'Заявка' };

function schemaOf(payload: Record<string, unknown>): QuickFormSchema {
  const schema = quickFormConfig({ initDataUnsafe: { payload }, miniApp: { code: 'qzform.quick' }, buttonText: '' });
  if (!schema) throw new Error('not a quick form');
  return schema;
}

describe('QzFormQuickMiniApp', () => {
  it('shows a failed send, keeps the typed values, and sends once while a send is in flight', async () => {
    const user = userEvent.setup();
    let fail: (error: Error) => void = () => undefined;
    const onSubmit = vi.fn(
      (_event: QuickFormSubmitEvent) =>
        new Promise<void>((_resolve, reject) => {
          fail = reject;
        }),
    );
    const schema = schemaOf({ form_id: 'lead', fields: [{ name: 'qty', type: 'number', label: 'Количество' }] });
    render(<QzFormQuickMiniApp schema={schema} host={host} onSubmit={onSubmit} onCancel={() => undefined} />);
    await user.type(screen.getByLabelText('Количество'), '3,5');
    const submit = screen.getByRole('button', { name: 'Отправить' });
    await user.click(submit);
    await waitFor(() =>
      expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Отправляем…' }).disabled).toBe(true),
    );
    await user.click(screen.getByRole('button', { name: 'Отправляем…' }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
    expect(onSubmit.mock.calls[0][0]).toMatchObject({
      renderer: 'qzform.quick',
      event_code: 'miniapp.form.submit',
      form_id: 'lead',
      values: { qty: 3.5 },
      origin_message_id: 4,
      button_text: 'Заявка',
    });
    expect(onSubmit.mock.calls[0][0]).not.toHaveProperty('form_code');
    fail(new Error('Сервер недоступен'));
    expect((await screen.findByRole('alert')).textContent).toBe('Сервер недоступен');
    expect(screen.getByLabelText<HTMLInputElement>('Количество').value).toBe('3,5');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Отправить' }).disabled).toBe(false);
  });
});
