import 'fake-indexeddb/auto';
import { cleanup, configure } from '@testing-library/react';

// waitFor polls for up to a second by default: too short for a CI machine busy with other suites.
configure({ asyncUtilTimeout: 5000 });

// Test files share their worker's page (vite.config.ts): each file starts with fresh modules and empty storage.
vi.resetModules();
localStorage.clear();
sessionStorage.clear();

// Testing Library unmounts what a test rendered after each test. It registers that once per module load, and the
// shared page loads it once: so it is registered here, for every file.
afterEach(() => cleanup());
