// The colour family of a file's badge, by its extension (else its type).
import { splitFileName } from './fileModel';

const TONES: [string, readonly string[]][] = [
  ['pdf', ['pdf']],
  ['text', ['doc', 'docx', 'odt', 'rtf', 'txt', 'md', 'pages']],
  ['sheet', ['xls', 'xlsx', 'ods', 'csv', 'numbers']],
  ['slides', ['ppt', 'pptx', 'odp', 'key']],
  ['archive', ['zip', 'rar', '7z', 'tar', 'gz', 'bz2', 'xz']],
  ['audio', ['mp3', 'wav', 'ogg', 'oga', 'opus', 'm4a', 'flac', 'aac']],
  ['video', ['mp4', 'mov', 'avi', 'mkv', 'webm', 'm4v']],
  ['image', ['jpg', 'jpeg', 'png', 'gif', 'webp', 'svg', 'bmp', 'heic', 'tif', 'tiff']],
];

const BY_EXTENSION = new Map<string, string>(TONES.flatMap(([tone, list]) => list.map((ext) => [ext, tone])));

export function fileToneOf(name: string, type: string): string {
  const byName = BY_EXTENSION.get(splitFileName(name).extension.toLowerCase());
  if (byName) return byName;
  if (type === 'audio' || type === 'voice') return 'audio';
  if (type === 'video') return 'video';
  if (type === 'img') return 'image';
  return 'other';
}
