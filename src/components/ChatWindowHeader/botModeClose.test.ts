import { closeHandledRequest } from './botMode';

vi.mock('../../api/chatApi', () => ({
  crmConversationWorkflow: vi.fn(async () => ({ data: { workflow: { revision: 2 }, conversation: {} } })),
  crmConversationWorkflowSave: vi.fn(async () => ({ data: {} })),
  settingsBotMode: vi.fn(),
}));

it('closing the handled request tells the page, so the workflow panel reloads', async () => {
  const seen: unknown[] = [];
  const listener = (event: Event) => seen.push((event as CustomEvent).detail);
  window.addEventListener('qz:chat:timeline-changed', listener);
  await closeHandledRequest('S-9');
  window.removeEventListener('qz:chat:timeline-changed', listener);
  expect(seen).toEqual([{ sessionId: 'S-9', source: 'ChatWindowHeader.botMode' }]);
});
