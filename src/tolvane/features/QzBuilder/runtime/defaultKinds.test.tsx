import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createRef } from 'react';
import { describe, expect, it } from 'vitest';
import '../../../ui/testing/domStubs';
import { defaultFieldKinds } from './defaultKinds';
import { FormRuntime, type FormRuntimeHandle } from './FormRuntime';

const addressForm = {
  version: 2,
  id: 'delivery',
  root: {
    id: 'root',
    type: 'root',
    children: [
      {
        id: 'address',
        type: 'panel',
        props: { name: 'address' },
        children: [
          {
            id: 'office',
            type: 'qzSelect',
            props: {
              name: 'office',
              label: 'Офис',
              options: [{ id: 'msk', label: 'Москва', meta: { region: 'ЦФО' } }],
              autofill: [
                { to: '../city', from: 'label' },
                { to: '/meta/region', from: 'region' },
              ],
            },
          },
        ],
      },
    ],
  },
};

describe('the default kind table', () => {
  it('has a control for every plain kind, and no own value rules', () => {
    const table = defaultFieldKinds();
    expect([...table.keys()].sort()).toEqual(
      ['checkbox', 'color', 'date', 'datetime', 'editorjs', 'files', 'input', 'radio', 'select', 'textarea'].sort(),
    );
    for (const entry of table.values()) {
      expect([entry.hydrate, entry.serialize, entry.validate]).toEqual([undefined, undefined, undefined]);
    }
  });

  it("a pick in the real select stores its id and runs the format's autofill", async () => {
    const form = createRef<FormRuntimeHandle>();
    render(<FormRuntime ref={form} schema={addressForm} kinds={defaultFieldKinds()} />);
    await userEvent.click(screen.getByRole('button', { name: /Офис/ }));
    await userEvent.click(await screen.findByRole('option', { name: 'Москва' }));
    expect(form.current!.getValues()).toEqual({
      address: { office: 'msk' },
      city: 'Москва',
      meta: { region: 'ЦФО' },
    });
  });
});
