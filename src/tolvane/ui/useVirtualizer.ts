// The React binding of a @tanstack/virtual-core virtualizer: one instance per component, new options on every
// render, and a render whenever it reports a change.
import { Virtualizer, type VirtualizerOptions } from '@tanstack/virtual-core';
import { useLayoutEffect, useReducer, useState } from 'react';

export type ElementVirtualizerOptions = Omit<VirtualizerOptions<HTMLElement, Element>, 'onChange'>;

export function useVirtualizer(settings: ElementVirtualizerOptions): Virtualizer<HTMLElement, Element> {
  const [, rerender] = useReducer((tick: number) => tick + 1, 0);
  const options: VirtualizerOptions<HTMLElement, Element> = { ...settings, onChange: () => rerender() };
  const [virtualizer] = useState(() => new Virtualizer(options));
  virtualizer.setOptions(options);
  useLayoutEffect(() => virtualizer._didMount(), [virtualizer]);
  useLayoutEffect(() => {
    virtualizer._willUpdate();
  });
  return virtualizer;
}
