import { render, renderHook, screen, waitFor } from '@testing-library/react';
import { setTagsTransport } from '../../api/messageTags';
import { MessageTagsProvider, useMessageTags } from './MessageTagsProvider';

function TagNames() {
  const { allTags, isLoadingList } = useMessageTags();
  return <p>{isLoadingList ? 'loading' : allTags.map((tag) => tag.name).join(',')}</p>;
}

test('the provider loads the open chat tags through the transport; the hook needs the provider', async () => {
  const sent: string[] = [];
  const restore = setTagsTransport(async (method, body) => {
    sent.push(`${method} ${JSON.stringify(body)}`);
    return {
      success: true,
      data: {
        tags: [
          { id: 1, scope: 'global', name: 'b' },
          { id: 2, scope: 'global', name: 'a' },
        ],
        facets: [],
      },
    };
  });
  try {
    render(
      <MessageTagsProvider sessionId="S1">
        <TagNames />
      </MessageTagsProvider>,
    );
    await waitFor(() => expect(screen.getByText('a,b')).toBeTruthy());
    expect(sent).toEqual(['messageTagsListApi {"session_id":"S1"}']);
  } finally {
    restore();
  }
  // React reports the render error to the console and jsdom to the window: both are expected here.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const quiet = (event: ErrorEvent) => event.preventDefault();
  window.addEventListener('error', quiet);
  try {
    expect(() => renderHook(() => useMessageTags())).toThrow(
      'useMessageTags must be used within <MessageTagsProvider/>',
    );
  } finally {
    window.removeEventListener('error', quiet);
  }
});
