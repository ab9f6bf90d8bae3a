// The page's single update controller and the hook the rail reads it through.
import { useEffect, useSyncExternalStore } from 'react';
import { createUpdateController, type UpdateSnapshot } from './updateController';
import { loadUpdaterAdapter } from './updaterAdapter';

export const appUpdateController = createUpdateController({ loadAdapter: loadUpdaterAdapter });

export function useAppUpdate(): { snapshot: UpdateSnapshot; install: () => Promise<void> } {
  const snapshot = useSyncExternalStore(appUpdateController.subscribe, appUpdateController.getSnapshot);
  useEffect(() => appUpdateController.start(), []);
  return { snapshot, install: appUpdateController.install };
}
