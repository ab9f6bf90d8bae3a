// The chat app download and connect information (`appConnectInfo`).
import { asRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';

export interface AppPlatform {
  key: string;
  title: string;
  url: string;
  version: string;
  size_label: string;
  min_os: string;
  available: boolean;
}

export interface AppConnectInfo {
  platforms: AppPlatform[];
  host: string;
  qrSvg: string;
  code: string;
}

/** The answer's `data`, or null when the answer has none. */
export function appConnectInfoOf(answer: unknown): AppConnectInfo | null {
  const data = asRecord(asRecord(answer)?.data);
  if (!data) return null;
  const list = asRecord(data.downloads)?.platforms;
  const platforms = (Array.isArray(list) ? list : []).flatMap((value) => {
    const entry = asRecord(value);
    if (!entry) return [];
    return [
      {
        key: scalarText(entry.key),
        title: scalarText(entry.title),
        url: scalarText(entry.url),
        version: scalarText(entry.version),
        size_label: scalarText(entry.size_label),
        min_os: scalarText(entry.min_os),
        available: entry.available === true || entry.available === 1,
      },
    ];
  });
  const connect = asRecord(data.connect) ?? {};
  return {
    platforms,
    host: scalarText(asRecord(data.server)?.host).replace(/^https?:\/\//i, ''),
    qrSvg: typeof connect.qr_svg === 'string' ? connect.qr_svg : '',
    code: scalarText(connect.code),
  };
}
