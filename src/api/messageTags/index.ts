export * from './tagRecords';
export * from './messageTagsApi';
