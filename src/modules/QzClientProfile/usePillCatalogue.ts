// The requests of one pill editor (tags or groups): the catalogue (loaded once, on first use), assigning and
// removing on the person, and saving or deleting entries. Tag changes are announced to the page (the chat list
// filters by tags).
import { useRef, useState } from 'react';
import { PILL_PATHS, customerGet, customerPost } from '../../api/customerApi';
import { catalogueOf, type CustomerPill, type PillKind } from '../../api/decoders/customerBlocks';
import { EVENTS } from '../../platform/texts';
import { toast } from '../../tolvane/ui';
import { PILL_TEXTS as T } from './noteTexts';
import { findPillNamed } from './pillModel';

const announce = (kind: PillKind) => {
  if (kind === 'tag') window.dispatchEvent(new CustomEvent(EVENTS.chatTagsChanged));
};

const withColor = (color: string) => (color ? { color } : {});

export function usePillCatalogue(kind: PillKind, personId: number | null, onChanged: () => void) {
  const paths = PILL_PATHS[kind];
  const [catalogue, setCatalogue] = useState<CustomerPill[]>([]);
  const [loading, setLoading] = useState(false);
  const asked = useRef(false);

  const loadCatalogue = () => {
    if (asked.current) return;
    asked.current = true;
    setLoading(true);
    customerGet(paths.list, { limit: 500, offset: 0 })
      .then((body) => setCatalogue(catalogueOf(body)))
      .catch(() => undefined)
      .finally(() => setLoading(false));
  };

  const post = async (path: string, body: Record<string, unknown>): Promise<boolean> => {
    try {
      await customerPost(path, body);
      return true;
    } catch {
      return false;
    }
  };

  const assign = async (name: string, color: string) => {
    if (personId === null) return;
    let entry = findPillNamed(catalogue, name);
    if (kind === 'group' && !entry && paths.create) {
      // A failed creation is not fatal: the assignment still runs.
      const created = await customerPost(paths.create, { name }).catch(() => null);
      const id = Number((created as { id?: unknown } | null)?.id);
      entry = { id: Number.isFinite(id) && id > 0 ? id : null, name, color: '' };
      setCatalogue((before) => [...before, entry as CustomerPill]);
    }
    const shade = kind === 'tag' ? color : (entry?.color ?? '');
    if (!(await post(paths.assign, { person_id: personId, name, ...withColor(shade) }))) return;
    if (kind === 'tag' && !entry) setCatalogue((before) => [...before, { id: null, name, color: shade }]);
    announce(kind);
    toast.success(kind === 'tag' ? T.tagAdded : T.groupAdded);
    onChanged();
  };

  const removeFromPerson = async (item: CustomerPill) => {
    if (personId === null || item.id === null) return;
    const key = kind === 'tag' ? 'tag_id' : 'group_id';
    if (!(await post(paths.remove, { person_id: personId, [key]: item.id }))) return;
    announce(kind);
    onChanged();
  };

  /** Saves an entry's name and colour; answers whether it went through. */
  const save = async (id: number | null, name: string, color: string): Promise<boolean> => {
    if (id === null) return false;
    if (!(await post(paths.save, { id, ...(name.trim() ? { name: name.trim() } : {}), ...withColor(color) }))) {
      return false;
    }
    announce(kind);
    setCatalogue((before) => before.map((entry) => (entry.id === id ? { id, name, color } : entry)));
    return true;
  };

  const removeEntry = async (entry: CustomerPill) => {
    if (entry.id === null) return;
    if (!(await post(paths.removeEntry, { id: entry.id }))) return;
    announce(kind);
    setCatalogue((before) => before.filter((item) => item.id !== entry.id));
  };

  return { catalogue, loading, loadCatalogue, assign, removeFromPerson, save, removeEntry };
}
