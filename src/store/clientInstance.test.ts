import { CLIENT_INSTANCE_HELLO, getClientInstanceId, isOwnClientInstanceId } from './clientInstance';

it('a tab that meets its own id with a greater nonce takes a new id and keeps the old one as its own for a while', async () => {
  const first = getClientInstanceId();
  expect(first).toMatch(/^qzcid:/);
  expect(sessionStorage.getItem('dezavu.client_instance_id')).toBe(first);
  const otherTab = new BroadcastChannel('dezavu.client_instance_id.v1');
  const heard: Array<Record<string, unknown>> = [];
  otherTab.onmessage = (event: MessageEvent) => heard.push(event.data as Record<string, unknown>);
  otherTab.postMessage({ type: CLIENT_INSTANCE_HELLO, id: first, nonce: '\uffff', reason: 'init', ts: Date.now() });
  await vi.waitFor(() => expect(getClientInstanceId()).not.toBe(first));
  const second = getClientInstanceId();
  expect(sessionStorage.getItem('dezavu.client_instance_id')).toBe(second);
  expect([isOwnClientInstanceId(first), isOwnClientInstanceId(second), isOwnClientInstanceId('qzcid:x')]).toEqual([
    true,
    true,
    false,
  ]);
  await vi.waitFor(() =>
    expect(heard).toContainEqual(expect.objectContaining({ id: second, reason: 'duplicate_tab_collision' })),
  );
  otherTab.close();
});
