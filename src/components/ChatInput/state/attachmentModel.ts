// How many files a message may still take, and which files of a paste are images.
export const MAX_COMPOSER_FILES = 10;

export interface FittedFiles<T> {
  kept: T[];
  /** How many of the given files did not fit. */
  cut: number;
}

/** Keeps the first files that fit beside those already attached. */
export function fitToRoom<T>(given: readonly T[], attached: number): FittedFiles<T> {
  const room = Math.max(0, MAX_COMPOSER_FILES - Math.max(0, attached));
  const kept = given.slice(0, room);
  return { kept, cut: given.length - kept.length };
}

/** A choice from the file dialog: at most the first ten, and whether there were more. */
export function firstPicked<T>(picked: readonly T[]): { files: T[]; tooMany: boolean } {
  return { files: picked.slice(0, MAX_COMPOSER_FILES), tooMany: picked.length > MAX_COMPOSER_FILES };
}

interface ClipboardLike {
  files?: ArrayLike<File> | null;
  items?: ArrayLike<{ kind: string; type: string; getAsFile: () => File | null }> | null;
}

const isImage = (file: File | null): file is File => Boolean(file && file.type.startsWith('image/'));

/** The images of a paste: from its file list, else from its items of an image type. */
export function pastedImages(clipboard: ClipboardLike | null | undefined): File[] {
  if (!clipboard) return [];
  const listed = Array.from(clipboard.files ?? []).filter(isImage);
  if (listed.length) return listed;
  return Array.from(clipboard.items ?? [])
    .filter((item) => item.kind === 'file' && item.type.startsWith('image/'))
    .map((item) => item.getAsFile())
    .filter(isImage);
}
