// The select's chosen ids (controlled when `value` / `values` is given) and the options known by id, so that a
// chosen option keeps its label once it leaves the shown list.
import { useRef, useState } from 'react';
import { sameId, type QzSelectId, type QzSelectOption } from './options';
import type { QzSelectProps } from './selectProps';

export function useSelection(props: QzSelectProps) {
  const multiple = props.multiple === true;
  const controlled = multiple ? props.values !== undefined : props.value !== undefined;
  const [ownIds, setOwnIds] = useState<QzSelectId[]>(() => {
    if (multiple) return [...(props.defaultValues ?? [])];
    const initial = props.defaultValue;
    return initial === undefined || initial === null ? [] : [initial];
  });
  const selectedIds: QzSelectId[] = controlled
    ? multiple
      ? (props.values ?? [])
      : props.value === undefined || props.value === null
        ? []
        : [props.value]
    : ownIds;
  const initialIds = useRef(selectedIds);
  const known = useRef(new Map<string, QzSelectOption>());

  const remember = (option: QzSelectOption) => known.current.set(String(option.id), option);
  const isSelected = (id: QzSelectId) => selectedIds.some((selected) => sameId(selected, id));
  const optionFor = (id: QzSelectId): QzSelectOption => known.current.get(String(id)) ?? { id, label: String(id) };

  const commit = (ids: QzSelectId[]) => {
    if (!controlled) setOwnIds(ids);
    if (props.multiple === true) {
      props.onChange?.(ids, ids.map(optionFor));
    } else {
      const id = ids[0] ?? null;
      props.onChange?.(id, id === null ? null : optionFor(id));
    }
  };

  const without = (id: QzSelectId) => selectedIds.filter((selected) => !sameId(selected, id));

  /** Selects every shown option, or clears them when all of them are selected already. */
  const toggleAll = (shown: QzSelectOption[], allSelected: boolean) => {
    for (const option of shown) remember(option);
    if (allSelected) {
      commit(selectedIds.filter((id) => !shown.some((option) => sameId(option.id, id))));
    } else {
      const missing = shown.filter((option) => !isSelected(option.id)).map((option) => option.id);
      commit([...selectedIds, ...missing]);
    }
  };

  return { selectedIds, initialIds, known, remember, isSelected, optionFor, commit, without, toggleAll };
}
