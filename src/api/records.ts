// The record and scalar readers of src/lib under the names the store, the adapters and the screens import.
export { arrayAt, asRecord, isNonEmptyRecord, pathAt, recordAt, type AnyRecord } from '../lib/object';
export { firstPresent, isTruthyFlag, toNumber } from '../lib/values';
