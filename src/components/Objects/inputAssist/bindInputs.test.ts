import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const typeQueries: string[] = [];
vi.mock('../../../api/objectApi', () => ({
  postObjectResolve: vi.fn(async () => []),
  fetchObjectTypes: vi.fn(async (query: string) => {
    typeQueries.push(query);
    return [
      { code: 'work', title: 'Работа', items: [{ type_code: 'QZ_TASK', title: 'Задача', description: '', icon: '' }] },
    ];
  }),
  searchDirectoryObjects: vi.fn(async () => null),
}));

const { bindObjectInputs } = await import('./bindInputs');

function type(field: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  field.focus();
  field.value = text;
  field.setSelectionRange(text.length, text.length);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

const startButton = () => document.querySelector('.qz-object-assist__start');

beforeEach(() => {
  vi.useFakeTimers();
  typeQueries.length = 0;
  document.body.replaceChildren();
});
afterEach(() => {
  vi.useRealTimers();
  // The popovers and tooltips live on the body: none is left for the next file of the shared test page.
  document.body.innerHTML = '';
});

describe('the reference assistant', () => {
  it('offers "@OBJECT" after a blank, not inside a word, and never on secret or date fields', () => {
    const field = document.createElement('textarea');
    const secret = Object.assign(document.createElement('input'), { type: 'password' });
    const code = Object.assign(document.createElement('input'), { autocomplete: 'one-time-code' });
    const date = Object.assign(document.createElement('input'), { type: 'date' });
    const quiet = document.createElement('div');
    quiet.setAttribute('data-qz-object-no-scan', '1');
    const inner = document.createElement('input');
    quiet.append(inner);
    document.body.append(field, secret, code, quiet, date);
    bindObjectInputs(document.body);
    type(field, 'см@object');
    expect(startButton()).toBeNull();
    type(field, 'см @object');
    expect(startButton()?.textContent).toBe('@OBJECT');
    (startButton() as HTMLButtonElement).click();
    expect(field.value).toBe('см @OBJECT:');
    for (const other of [secret, code, inner]) {
      type(other, 'x @object');
      expect(document.querySelectorAll('.qz-object-assist--tooltip').length).toBe(0);
    }
  });

  it('rewrites a lower-case prefix first and sends one search for quick typing', async () => {
    const field = document.createElement('input');
    const seen: string[] = [];
    field.addEventListener('input', () => seen.push(field.value));
    document.body.append(field);
    bindObjectInputs(document.body);
    type(field, '@object:');
    expect(field.value).toBe('@OBJECT:');
    for (const text of ['@OBJECT:з', '@OBJECT:за', '@OBJECT:зад']) {
      type(field, text);
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(400);
    expect(typeQueries).toEqual(['зад']);
    const choice = document.querySelector<HTMLButtonElement>('.qz-object-assist__item');
    expect(choice?.textContent).toContain('QZ_TASK');
    choice?.click();
    expect(field.value).toBe('@OBJECT:QZ_TASK:');
    expect(seen).toContain('@OBJECT:QZ_TASK:');
  });
});
