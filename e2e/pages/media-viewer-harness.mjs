/* global window, document */
// A page with one message's images and the media viewer over them: the runtime comes from the address
// (?backend=<origin>&session=<token>&slides=<count>&theme=light|dark), the test drives the page.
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

void import('./media-viewer-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), {
    slides: Math.max(1, Number(params.get('slides') ?? 3)),
    theme: params.get('theme') === 'dark' ? 'dark' : 'light',
  });
  window.harnessReady = true;
});
