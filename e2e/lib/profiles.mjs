// The profile screen's selector, the flag that asks for it, and a stored profile record for fixtures.
// The page carries the first-run screen prerendered; the selector finds the screen once the page's script has taken
// it over (hydrated or rendered its own), so a test's input reaches the screen's state.
export const PROFILE_SCREEN = 'html[data-dezavu-interactive] [data-qzchat-target="desktop-profile-bootstrap"]';
export const PROFILE_MANAGER_FLAG = 'dezavu.desktop.profileManagerRequested.v1';

/** A stored profile made from a link alone: the shell titles it with the link's host. */
export function profileRecord(origin, id, extra = {}) {
  return {
    id,
    title: new URL(origin).host.replace(/^www\./, ''),
    origin,
    source: { type: 'url', url: `${origin}/qz/server?controller=Chat`, fileName: null, lastHash: null },
    createdAt: '1700000000000',
    updatedAt: '1700000000000',
    lastUser: null,
    ...extra,
  };
}

/** The one stored profile of the browser tests that sign in to the fake backend. */
export function fakeProfile(origin, id) {
  return {
    id,
    title: 'Fake',
    origin,
    source: { type: 'url', url: origin, fileName: null, lastHash: null },
    createdAt: '1',
    updatedAt: '1',
    lastUser: null,
  };
}

/** The fake shell's state for a page signed in to the fake backend through that one profile. */
export function signedInHost(origin, id, { title = 'Fake', sessionToken = 'PAIRsession000000000001' } = {}) {
  return {
    profiles: [{ ...fakeProfile(origin, id), title }],
    activeProfileId: id,
    sessions: { [id]: { sessionToken } },
  };
}
