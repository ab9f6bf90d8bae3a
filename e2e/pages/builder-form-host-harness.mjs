/* global window, document */
// A page with one builder form host (or table screen) and nothing else: the runtime comes from the address
// (?backend=<origin>&session=<token>&theme=light|dark); the test mounts a form with `window.showForm(props)` or a table with `window.showTable(props)`
// and reaches the form handle as `window.qzForm`.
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

void import('./builder-form-host-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), { theme: params.get('theme') === 'dark' ? 'dark' : 'light' });
  window.harnessReady = true;
});
