// The fake shell both chat-list benches sign in with: one profile on the fake backend and its saved session.
import { FakeHost } from '../e2e/lib/fake-host.mjs';

const PROFILE_ID = 'p-bench0001';

export function benchListHost(origin) {
  return new FakeHost({
    profiles: [
      {
        id: PROFILE_ID,
        title: 'Bench',
        origin,
        source: { type: 'url', url: origin, fileName: null, lastHash: null },
        createdAt: '1',
        updatedAt: '1',
        lastUser: null,
      },
    ],
    activeProfileId: PROFILE_ID,
    sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
  });
}
