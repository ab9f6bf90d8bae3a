/* global window, document */
// A page with a dialog window (left column, notices, a question asked from inside) and the file field in its
// three forms: the runtime comes from the address (?backend=<origin>&session=<token>&theme=light|dark&gid=<group>),
// the test drives the page.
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

void import('./dialogs-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), {
    theme: params.get('theme') === 'dark' ? 'dark' : 'light',
    gid: params.get('gid') ?? '',
  });
  window.harnessReady = true;
});
