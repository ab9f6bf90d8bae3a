// Loads the user's chat profile once for the rail; a failure shows the rail's "not signed in" card.
import { useEffect, useState } from 'react';
import { getChatProfile } from '../../api/settings/chatProfile';
import { railProfileFrom, type RailProfile } from './railProfile';

export function useRailProfile(): RailProfile {
  const [state, setState] = useState<{ answer: unknown; loading: boolean }>({ answer: null, loading: true });
  useEffect(() => {
    let alive = true;
    getChatProfile({ suppressErrorAlert: true }).then(
      (answer) => alive && setState({ answer, loading: false }),
      () => alive && setState({ answer: null, loading: false }),
    );
    return () => {
      alive = false;
    };
  }, []);
  return railProfileFrom(state.answer, state.loading);
}
