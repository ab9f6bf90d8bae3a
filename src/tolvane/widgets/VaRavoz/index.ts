// The file field over file drafts, its draft store and the file service client.
export { VaRavoz, type VaRavozHandle, type VaRavozProps } from './VaRavoz';
export { FileDraftStore, type AddRequest, type DraftStoreOptions } from './draftStore';
export { useFileDraft, type FileDraftOptions } from './useFileDraft';
export type { DraftState, UploadItem, UploadQueue } from './draftFiles';
export type { DraftFile, DraftFileSettings } from '../../../api/decoders/fileDraft';
export { createVaRavozClient, VaRavozError, type VaRavozClient, type VaRavozTransport } from './draftsApi';
export { filesCountText, VARAVOZ_TEXTS } from './texts';
