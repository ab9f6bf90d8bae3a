// The companies block's pure readings: tax numbers, the register search's parameters and the company creation
// record built from a register suggestion.
import { asRecord, type AnyRecord } from '../../lib/object';

const digits = (value: unknown) =>
  (typeof value === 'string' || typeof value === 'number' ? String(value) : '').replace(/\D/g, '');
const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const firstFilled = (...values: unknown[]) => values.map(text).find(Boolean) ?? '';

export const isInn = (value: string) => /^(\d{10}|\d{12})$/.test(value);
export const isOgrn = (value: string) => /^(\d{13}|\d{15})$/.test(value);

/** "ИНН" or "ОГРН" when the query's digits (blanks removed) form one; null otherwise. */
export function taxNumberKind(query: string): 'ИНН' | 'ОГРН' | null {
  const compact = query.replace(/\s+/g, '');
  if (!/^\d+$/.test(compact)) return null;
  if (isInn(compact)) return 'ИНН';
  if (isOgrn(compact)) return 'ОГРН';
  return null;
}

/** The register search's parameters: by `inn` for four or more digits (blanks ignored), else by `q`. */
export function companySearchParams(query: string): { inn: string } | { q: string } {
  const trimmed = query.trim();
  const compact = trimmed.replace(/\s+/g, '');
  return /^\d{4,}$/.test(compact) ? { inn: compact } : { q: trimmed };
}

function validDigits(value: unknown, valid: (digits: string) => boolean): string {
  const found = digits(value);
  return valid(found) ? found : '';
}

/** The creation record of a suggestion (or INN look-up answer); null when it names no company. */
export function companyFromLookup(suggestion: unknown, typed = ''): AnyRecord | null {
  const record = asRecord(suggestion) ?? {};
  const data = asRecord(record.data) ?? {};
  const names = asRecord(data.name) ?? {};
  const name = firstFilled(
    record.value,
    record.unrestricted_value,
    names.short_with_opf,
    names.full_with_opf,
    names.short,
    names.full,
  );
  if (!name) return null;
  const address = asRecord(data.address) ?? {};
  const addressData = asRecord(address.data) ?? {};
  const typedDigits = digits(typed);
  const fields: AnyRecord = {
    name,
    apply_lookup: 1,
    on_duplicate: 'merge',
    lookup_raw: suggestion,
    inn: validDigits(data.inn, isInn) || (isInn(typedDigits) ? typedDigits : ''),
    kpp: validDigits(data.kpp, (found) => /^\d{9}$/.test(found)),
    ogrn: validDigits(data.ogrn, isOgrn) || (isOgrn(typedDigits) ? typedDigits : ''),
    city: firstFilled(addressData.city, addressData.settlement, addressData.region_with_type, data.city),
    address_legal: firstFilled(
      address.value,
      typeof data.address === 'string' ? data.address : '',
      data.address_legal,
      data.address_postal,
    ),
    website: firstFilled(data.site, data.website),
  };
  for (const key of ['inn', 'kpp', 'ogrn', 'city', 'address_legal', 'website']) {
    if (!fields[key]) delete fields[key];
  }
  return fields;
}

/** A suggestion's shown name: `value`, `unrestricted_value`, else "#" and its position (from 1). */
export function suggestionTitle(suggestion: AnyRecord, index: number): string {
  return text(suggestion.value) || text(suggestion.unrestricted_value) || `#${index + 1}`;
}

/** "ИНН " + inn, else the city. */
export function suggestionDetail(suggestion: AnyRecord): string {
  const data = asRecord(suggestion.data) ?? {};
  const inn = digits(data.inn);
  if (inn) return `ИНН ${inn}`;
  const addressData = asRecord(asRecord(data.address)?.data) ?? {};
  return firstFilled(addressData.city, data.city);
}
