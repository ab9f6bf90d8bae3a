import {
  appLanFilesSettings,
  directLanSettingsOf,
  downloadedPathOf,
  normalizeIdentity,
  normalizeLanStatus,
  normalizeProbeResult,
  uploadLanFilesSettings,
} from './lanRecords';

describe('LAN records of the shell', () => {
  it.each<[string, unknown, Partial<ReturnType<typeof normalizeIdentity>>]>([
    ['snake first', { machine_id: ' m ', machineId: 'x', run_id: 5 }, { machine_id: 'm', run_id: '5' }],
    [
      'then camel',
      { machine_id: null, machineId: 'x', deviceInstanceId: 'd' },
      { machine_id: 'x', device_instance_id: 'd' },
    ],
    ['a text is the machine id', ' m ', { machine_id: 'm', hostname: '' }],
  ])('identity: %s', (_name, value, expected) => {
    expect(normalizeIdentity(value)).toMatchObject(expected);
  });

  it.each<[string, unknown, Partial<ReturnType<typeof normalizeLanStatus>>]>([
    [
      'camel first',
      { localIps: ['a'], local_ips: ['b'], offersCount: 2, offers_count: 3 },
      { localIps: ['a'], offersCount: 2 },
    ],
    ['then snake', { local_ips: ['b', 1], offers_count: '3' }, { localIps: ['b'], offersCount: 3 }],
  ])('status: %s', (_name, value, expected) => {
    expect(normalizeLanStatus(value)).toMatchObject(expected);
  });

  it.each<[string, unknown, Partial<ReturnType<typeof normalizeProbeResult>>]>([
    ['camel first', { statusCode: 200, status_code: 500, appVersion: '1' }, { statusCode: 200, appVersion: '1' }],
    [
      'then snake',
      { status_code: '404', app_version: '2', error: 'x' },
      { statusCode: 404, appVersion: '2', error: 'x' },
    ],
  ])('probe: %s', (_name, value, expected) => {
    expect(normalizeProbeResult(value)).toMatchObject(expected);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ full_path: '/a', fullPath: '/b' }, '/a'],
    [{ full_path: ' ', fullPath: '/b' }, '/b'],
    [{}, ''],
  ])('downloaded path of %j', (result, expected) => {
    expect(downloadedPathOf(result)).toBe(expected);
  });
});

describe('lan_files settings of the desktop configuration', () => {
  afterEach(() => {
    delete (window as { QZ_DESKTOP_CONFIG?: unknown }).QZ_DESKTOP_CONFIG;
  });

  it.each<[string, unknown, unknown, unknown]>([
    // name, configuration, presence and receiving, uploads
    ['the app section, snake first', { app: { lan_files: { a: 1 }, lanFiles: { b: 2 } } }, { a: 1 }, { a: 1 }],
    ['camel in the app section', { app: { lanFiles: { b: 2 } }, lan_files: { c: 3 } }, { b: 2 }, { b: 2 }],
    ['only uploads read the top', { lan_files: { c: 3 } }, {}, { c: 3 }],
    ['none', null, {}, {}],
  ])('%s', (_name, config, presence, uploads) => {
    (window as { QZ_DESKTOP_CONFIG?: unknown }).QZ_DESKTOP_CONFIG = config;
    expect([appLanFilesSettings(), uploadLanFilesSettings()]).toEqual([presence, uploads]);
  });

  it.each<[Record<string, unknown>, unknown]>([
    [{ direct_lan: { a: 1 }, directLan: { b: 2 } }, { a: 1 }],
    [{ direct_lan: null, directLan: { b: 2 } }, { b: 2 }],
    [{ direct_lan: 'on' }, null],
  ])('direct_lan of %j', (settings, expected) => {
    expect(directLanSettingsOf(settings)).toEqual(expected);
  });
});
