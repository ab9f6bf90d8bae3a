export { Sha256Stream, sha256OfFile } from './sha256Stream';
export {
  batchFilesByLimits,
  chunkRoutes as chunkUploadRoutes,
  formatByteLimit,
  type FileCapabilities,
  type UploadFile,
} from './capabilities';
export { uploadFileInChunks, type ChunkUploadResult } from './chunkUpload';
export { uploadFilesInBatches, uploadFilesMultipart, type UploadResult } from './multipart';
export { directLanAttachmentsEnabled, fallbackToServerAllowed, routeFileTransport } from './routing';
export { deleteUploadedFiles, dropOversizedFiles, uploadChatFiles, type UploadInput } from './uploadChatFiles';
export { setUploadServices, type UploadServices } from './services';
