import { render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ScreenRuntimeTable } from './ScreenRuntimeTable';

const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1, name: `Строка ${i + 1}` }));
let answerRows = rows(10);

vi.mock('./tableApi', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./tableApi')>();
  return {
    ...actual,
    runTableRequest: vi.fn(async (body: { limit: number; offset: number }) => ({
      success: true,
      rows: answerRows.slice(body.offset, body.offset + body.limit),
    })),
  };
});

const spec = { id: 'nested', ui: { columns: [{ field: 'name', header: 'Имя' }] } };

describe('a nested table', () => {
  it.each([
    [10, false],
    [30, true],
  ])('with %s rows shows the compact bottom bar: %s', async (count, shown) => {
    answerRows = rows(count);
    render(<ScreenRuntimeTable tableSpec={spec} bindings={{ __qzNestedTable: true }} params={{ parent: count }} />);
    await screen.findByText('Строка 1');
    await waitFor(() => expect(screen.queryAllByRole('row')).toHaveLength(Math.min(count, 25) + 1));
    expect(screen.queryByRole('button', { name: 'Next page' }) !== null).toBe(shown);
  });
});
