/* global window, document */
// A page with the message tag screens of one chat and nothing else: the runtime comes from the address
// (?backend=<origin>&session=<token>&chat=<session key>&theme=light|dark), the test drives the page.
const params = new URL(window.location.href).searchParams;
const backend = params.get('backend') ?? '';
// The runtime must be in place before the API modules load: they read their base address once.
window.QZ_CHAT_RUNTIME = {
  apiBaseUrl: backend,
  locationOrigin: backend,
  sessionToken: params.get('session'),
  profileId: 'p-harness',
  storageNamespace: 'profile.p-harness',
};

void import('./message-tags-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), {
    chat: params.get('chat') ?? '',
    theme: params.get('theme') === 'dark' ? 'dark' : 'light',
    messages: (params.get('messages') ?? '1,2,3').split(',').map(Number),
  });
  window.harnessReady = true;
});
