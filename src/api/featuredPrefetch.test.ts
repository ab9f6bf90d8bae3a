import { setChatRuntime } from '../platform/runtime/chatRuntime';
import { featuredItems, widgetBootstrap } from './chatApi';
import { requestFeaturedItems, resetFeaturedPrefetch, startFeaturedItems, takeFeaturedItems } from './featuredPrefetch';

vi.mock('./chatApi', () => ({ widgetBootstrap: vi.fn(), featuredItems: vi.fn() }));

const bootstrap = vi.mocked(widgetBootstrap);
const featured = vi.mocked(featuredItems);
const LIST = { data: { surface: 'list', open: null, items: [{ id: 'a' }] } };
const signedIn = () => setChatRuntime({ target: 'desktop', profileId: 'p-saved', sessionToken: 'saved-session-token' });

beforeEach(() => {
  // A clean page: no runtime or session left by an earlier file of the shared test page.
  window.QZ_CHAT_RUNTIME = {};
  window.QZ_SESSION = null;
  sessionStorage.clear();
  localStorage.clear();
  resetFeaturedPrefetch();
  bootstrap.mockReset().mockResolvedValue(LIST);
  featured.mockReset().mockResolvedValue({ items: [{ id: 'b' }] });
});

describe('the started featured request', () => {
  it('goes to the first caller of its scope; the next caller and another scope load again', async () => {
    signedIn();
    startFeaturedItems('shop');
    startFeaturedItems('shop');
    expect(bootstrap).toHaveBeenCalledTimes(1);
    expect(bootstrap).toHaveBeenCalledWith(
      { widget_scope: 'shop', placement: 'above_chat_list' },
      { suppressErrorAlert: true },
    );

    expect(await takeFeaturedItems('other')).toEqual({ source: 'bootstrap', answer: LIST });
    expect(bootstrap).toHaveBeenCalledTimes(2);
    expect(bootstrap.mock.calls[1][0]).toMatchObject({ widget_scope: 'other' });

    expect(await takeFeaturedItems('shop')).toEqual({ source: 'bootstrap', answer: LIST });
    expect(bootstrap).toHaveBeenCalledTimes(2);
    await takeFeaturedItems('shop');
    expect(bootstrap).toHaveBeenCalledTimes(3);
  });

  it.each([
    [
      'without a session',
      () => setChatRuntime({ target: 'desktop', profileId: 'p-new', sessionToken: null }),
      'default',
    ],
    ['without a scope', signedIn, null],
  ])('is not sent %s; the caller then loads itself', async (_name, runtime, scope) => {
    runtime();
    startFeaturedItems(scope);
    expect(bootstrap).not.toHaveBeenCalled();
    expect(featured).not.toHaveBeenCalled();
    await takeFeaturedItems('default');
    expect(bootstrap).toHaveBeenCalledTimes(1);
  });

  it('is not handed to another profile', async () => {
    signedIn();
    startFeaturedItems('default');
    setChatRuntime({ target: 'desktop', profileId: 'p-other', sessionToken: 'another-session-token' });
    await takeFeaturedItems('default');
    expect(bootstrap).toHaveBeenCalledTimes(2);
  });

  it('a started request that fails still falls back, and a failure of both means no entries', async () => {
    signedIn();
    bootstrap.mockRejectedValue(new Error('down'));
    startFeaturedItems('default');
    expect(await takeFeaturedItems('default')).toEqual({ source: 'featured', answer: { items: [{ id: 'b' }] } });
    featured.mockRejectedValue(new Error('down'));
    expect(await takeFeaturedItems('default')).toBeNull();
  });
});

describe('requestFeaturedItems', () => {
  it.each([
    ['no surface', { data: { items: [] } }],
    ['another surface', { data: { surface: 'popup' } }],
    ['no data', {}],
  ])('a bootstrap answer with %s falls back to the plain entries', async (_name, answer) => {
    bootstrap.mockResolvedValue(answer);
    expect(await requestFeaturedItems('default')).toEqual({ source: 'featured', answer: { items: [{ id: 'b' }] } });
  });

  it('a conversation surface is the bootstrap answer', async () => {
    const answer = { data: { surface: ' conversation ', open: { kind: 'session', session_id: 'S' } } };
    bootstrap.mockResolvedValue(answer);
    expect(await requestFeaturedItems('default')).toEqual({ source: 'bootstrap', answer });
    expect(featured).not.toHaveBeenCalled();
  });
});
