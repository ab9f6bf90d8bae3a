import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { CustomerContact } from '../../api/decoders/customer';
import { toast } from '../../tolvane/ui';
import { ContactRow, type RowActions } from './ContactRow';

const telephony = vi.hoisted(() => ({
  state: { enabled: true, registration: 'registered' },
  startSoftphoneCall: vi.fn(() => true),
  requestTelephonyPane: vi.fn(),
}));

vi.mock('../../telephony', async (original) => ({
  ...(await original<typeof import('../../telephony')>()),
  useSoftphoneState: () => telephony.state,
  startSoftphoneCall: telephony.startSoftphoneCall,
  requestTelephonyPane: telephony.requestTelephonyPane,
}));

const contact = (extra: Partial<CustomerContact> = {}): CustomerContact => ({
  id: 1,
  kind: 'phone',
  value: '+7 (912) 345-67-89',
  label: '',
  preferred: false,
  active: true,
  source: '',
  ...extra,
});

const actions: RowActions = { act: vi.fn(), save: vi.fn(), drag: { start: vi.fn(), drop: vi.fn() } };

function callOwn(value: CustomerContact) {
  render(
    <ul>
      <ContactRow contact={value} actions={actions} />
    </ul>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Позвонить со своего номера' }));
}

describe('calling a contact from the own number', () => {
  beforeEach(() => {
    telephony.state = { enabled: true, registration: 'registered' };
    telephony.startSoftphoneCall.mockReset().mockReturnValue(true);
    telephony.requestTelephonyPane.mockReset();
  });

  it('dials the normalised number', () => {
    callOwn(contact());
    expect(telephony.startSoftphoneCall).toHaveBeenCalledWith('+79123456789');
  });

  it.each([
    ['not registered: the telephony pane and a notice', { registration: 'connecting' }, contact(), 'info'],
    ['not dialable: a warning', {}, contact({ value: 'звоните вечером' }), 'warning'],
  ] as const)('%s', (_name, state, value, kind) => {
    telephony.state = { ...telephony.state, ...state };
    const notice = vi.spyOn(toast, kind);
    callOwn(value);
    expect(telephony.startSoftphoneCall).not.toHaveBeenCalled();
    expect(notice).toHaveBeenCalled();
  });

  it('says so when the line is busy', () => {
    telephony.startSoftphoneCall.mockReturnValue(false);
    const error = vi.spyOn(toast, 'error');
    callOwn(contact());
    expect(error).toHaveBeenCalledWith('Не удалось начать звонок: линия занята или номер не в сети');
  });

  it('is not offered without telephony, and a shown-only contact has no star or menu', () => {
    telephony.state = { enabled: false, registration: 'off' };
    render(
      <ul>
        <ContactRow contact={contact({ id: null })} actions={actions} />
      </ul>,
    );
    expect(screen.queryByRole('button', { name: 'Позвонить со своего номера' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Меню контакта' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Сделать основным' })).toBeNull();
  });
});
