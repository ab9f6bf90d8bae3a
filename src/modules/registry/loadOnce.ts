// A module's code is fetched at most once per page life: the first call's promise is kept and answered again,
// whether it fulfilled or rejected.
import type { LoadedModule } from '../contract/types';

export function loadOnce(loader: () => Promise<LoadedModule>): () => Promise<LoadedModule> {
  let kept: Promise<LoadedModule> | null = null;
  return () => {
    if (!kept) {
      try {
        kept = loader();
      } catch (error) {
        kept = Promise.reject(error instanceof Error ? error : new Error(String(error)));
      }
      // A rejection nobody asks about again is not an unhandled one.
      kept.catch(() => undefined);
    }
    return kept;
  };
}
