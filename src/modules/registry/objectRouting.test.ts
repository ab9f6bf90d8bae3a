import { Ticket } from 'lucide-react';
import { apiFiles } from '../../api/clients';
import { parseObjectRef } from './objectRef';
import { owningModuleOf, setObjectState } from './objectRouting';
import { chatModuleRegistry, makeRegistry } from './registry';
import type { ModuleDescriptor } from '../contract/types';

describe('parseObjectRef', () => {
  it.each([
    ['@OBJECT:QZ_DESK_REQUEST:abc', { type: 'QZ_DESK_REQUEST', token: 'abc' }],
    ['@object:qz_desk_request:r-17', { type: 'QZ_DESK_REQUEST', token: 'r-17' }],
    ['@ObJeCt: qz_desk_request : 5 ', { type: 'QZ_DESK_REQUEST', token: '5' }],
    ['QZ_DESK_REQUEST:a:b', { type: 'QZ_DESK_REQUEST', token: 'a:b' }],
    ['X:1', { type: 'X', token: '1' }],
    [`A${'B'.repeat(63)}:1`, { type: `A${'B'.repeat(63)}`, token: '1' }],
    [`A${'B'.repeat(64)}:1`, null],
    ['QZ DESK:1', null],
    ['QZ_DESK_REQUEST:', null],
    ['QZ_DESK_REQUEST:   ', null],
    ['@OBJECT:QZ_DESK_REQUEST', null],
    ['1ABC:1', null],
    ['_ABC:1', null],
    ['ЗАЯВКА:1', null],
    [':token', null],
    ['', null],
    [42, null],
  ])('%j', (input, expected) => {
    expect(parseObjectRef(input)).toEqual(expected);
  });
});

/** A help-desk descriptor whose functions are recorded, beside a module that lists the type but opens nothing. */
function recordingRegistry() {
  const setState = vi.fn(async () => true);
  const openThread = vi.fn(async () => ({ id: 1 }));
  const desk: ModuleDescriptor = {
    name: 'DiZiri',
    title: 'Обращения',
    Icon: Ticket,
    load: () => Promise.reject(new Error('no code')),
    objectTypes: ['QZ_DESK_REQUEST'],
    openThread,
    setObjectState: setState,
  };
  const mute: ModuleDescriptor = { ...desk, name: 'QzTask', openThread: undefined, setObjectState: setState };
  return { registry: makeRegistry([mute, desk]), setState, openThread };
}

describe('object routing', () => {
  const lowerCase = '@object:qz_desk_request:r-17';

  it('routes a lower-case reference to the help desk when the server lists it', async () => {
    const { registry, setState } = recordingRegistry();
    const listed = [{ name: 'QzTask' }, { name: 'DiZiri' }];
    expect(owningModuleOf(lowerCase, listed, registry)?.name).toBe('DiZiri');
    await expect(
      setObjectState(lowerCase, 'closed', { revision: 3, note: 'ok', extra: 1 } as never, listed, registry),
    ).resolves.toBe(true);
    expect(setState).toHaveBeenCalledWith(lowerCase, 'closed', { revision: 3, note: 'ok' });
  });

  it.each([
    ['the help desk is not listed', 'QZ_DESK_REQUEST:1', [{ name: 'QzTask' }]],
    ['the list is not a list', 'QZ_DESK_REQUEST:1', { name: 'DiZiri' }],
    ['a blank in the type code', 'QZ DESK_REQUEST:1', [{ name: 'DiZiri' }]],
    ['nothing after the colon', 'QZ_DESK_REQUEST:', [{ name: 'DiZiri' }]],
    ['a type nobody handles', 'QZ_TASK:1', [{ name: 'DiZiri' }]],
  ])('no owner and false without a request: %s', async (_case, ref, listed) => {
    const { registry, setState } = recordingRegistry();
    expect(owningModuleOf(ref, listed, registry)).toBeNull();
    await expect(setObjectState(ref, 'closed', {}, listed, registry)).resolves.toBe(false);
    expect(setState).not.toHaveBeenCalled();
  });

  it('lets the module failure reach the card', async () => {
    const { registry, setState } = recordingRegistry();
    setState.mockRejectedValueOnce(new Error('conflict'));
    await expect(setObjectState('QZ_DESK_REQUEST:1', 'closed', {}, [{ name: 'DiZiri' }], registry)).rejects.toThrow(
      'conflict',
    );
  });

  it('in this build the help desk owns its requests and sends thread and state through its client', async () => {
    const post = vi.spyOn(apiFiles, 'post').mockResolvedValue({ data: { success: true, data: { thread: {} } } });
    const owner = owningModuleOf(lowerCase, [{ name: 'DiZiri' }]);
    expect(owner).toBe(chatModuleRegistry.get('DiZiri'));
    await owner?.openThread?.(lowerCase);
    await expect(
      setObjectState(lowerCase, 'closed', { revision: 4, note: ' ok ' }, [{ name: 'DiZiri' }]),
    ).resolves.toBe(true);
    expect(post.mock.calls.map((call) => [String(call[0]).replace(/^.*\/api\//, '/api/'), call[1]])).toEqual([
      ['/api/DiZiri/requestThreadOpen', { request_id: 0, object_ref: lowerCase }],
      [
        '/api/DiZiri/requestChangeState',
        { request_id: 0, object_ref: lowerCase, state: 'closed', expected_revision: 4, resolution_note: 'ok' },
      ],
    ]);
    post.mockRestore();
  });
});
