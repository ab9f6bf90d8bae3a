import 'fake-indexeddb/auto';
import { configure } from '@testing-library/react';

// waitFor polls for up to a second by default: too short for a CI machine busy with other suites.
configure({ asyncUtilTimeout: 5000 });
