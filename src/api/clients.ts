// The two backend clients alone, for modules that load them lazily.
export { apiClient, apiFiles } from './client';
