// HTML import: the pasted text is tidied, sanitised, turned into blocks by the converter, and its images
// optionally uploaded into file groups by the backend.
import { apiFiles } from '../../../../../api/clients';
import { isPlainObject, type AnyRecord } from '../../../../../lib/object';
import { backendAddress } from '../kindSettings';
import { firstText } from './document';
import { sanitizeImportHtml } from './sanitize';
import { bundledGlobal, loadHtmlConverter } from './scripts';
import { RICH_TEXTS } from './texts';

export function normalizeImportHtml(text: string): string {
  return text
    .trim()
    .replace(/\n/g, '')
    .replace(/\s{2,}/g, ' ')
    .replace(/>\s+</g, '><')
    .replace(/<p>/g, '<div>')
    .replace(/<\/p>/g, '</div>')
    .replace(/<li><div>/g, '<li>')
    .replace(/<\/div><\/li>/g, '</li>');
}

/** The converter's blocks for the (already tidied) HTML, sanitised first. */
export async function convertHtml(html: string): Promise<AnyRecord[]> {
  await loadHtmlConverter();
  const convert = bundledGlobal('htmlToEditorJSBlocks');
  if (typeof convert !== 'function') throw new Error(RICH_TEXTS.noConverter);
  const result: unknown = (convert as (html: string) => unknown)(sanitizeImportHtml(html));
  if (Array.isArray(result)) return result.filter(isPlainObject);
  if (isPlainObject(result) && Array.isArray(result.blocks)) return result.blocks.filter(isPlainObject);
  throw new Error(RICH_TEXTS.badConverterResult);
}

export type JsonPost = (address: string, body: AnyRecord) => Promise<unknown>;

const postJson: JsonPost = async (address, body) => (await apiFiles.post<unknown>(address, body)).data;

const IMAGE_ADDRESS_KEYS = ['url', 'src', 'file.url', 'file.src', 'file.path', 'file.link'] as const;
const GROUP_KEYS = ['filegroup', 'gid', 'group_id', 'id_group', 'data.filegroup', 'data.gid'] as const;

/**
 * Uploads each image block without a group, one after another, through the endpoint (only an address on the
 * backend: the user's session goes nowhere else). A failure or an answer without a group leaves the block.
 */
export async function uploadImages(blocks: AnyRecord[], endpoint: unknown, post: JsonPost = postJson) {
  const address = typeof endpoint === 'string' && endpoint.trim() ? backendAddress(endpoint) : null;
  if (!address) return blocks;
  const out: AnyRecord[] = [];
  for (const block of blocks) {
    const data = isPlainObject(block.data) ? block.data : {};
    const image = block.type === 'image' || block.type === 'simpleImage';
    const url = image && !firstText(data, ['filegroup']) ? firstText(data, IMAGE_ADDRESS_KEYS) : '';
    if (!url) {
      out.push(block);
      continue;
    }
    const caption = firstText(data, ['caption', 'alt']);
    try {
      const answer = await post(address, { src: url, url, caption });
      const group = isPlainObject(answer) ? firstText(answer, GROUP_KEYS) : '';
      out.push(group ? { ...block, type: 'image', data: { filegroup: group } } : block);
    } catch {
      out.push(block);
    }
  }
  return out;
}
