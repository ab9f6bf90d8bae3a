// The user's tab choices and jumping to a field: its tabs are chosen, then it is revealed once they are on the page.
import { useCallback, useEffect, useState, type RefObject } from 'react';
import { nodeValuePath, type TreeIndex } from './indexes';
import { revealField } from './jump';
import type { MissingEntry } from './missing';
import { tabStateKey } from './pathKey';

export function useTabsAndJump(index: TreeIndex, instanceId: string, formRef: RefObject<HTMLElement | null>) {
  const [tabs, setTabs] = useState<ReadonlyMap<string, string>>(new Map());
  const [reveal, setReveal] = useState<{ nodeId: string; pathKey: string } | null>(null);

  const chooseTab = useCallback((key: string, tabId: string) => {
    setTabs((current) => (current.get(key) === tabId ? current : new Map(current).set(key, tabId)));
  }, []);
  const clearTabs = useCallback(() => setTabs(new Map()), []);

  const jumpTo = useCallback(
    (entry: MissingEntry) => {
      for (const [tabsId, tabId] of index.tabChain.get(entry.nodeId) ?? []) {
        chooseTab(tabStateKey(instanceId, tabsId, nodeValuePath(index, tabsId, entry.path)), tabId);
      }
      setReveal({ nodeId: entry.nodeId, pathKey: entry.pathKey });
    },
    [index, instanceId, chooseTab],
  );
  useEffect(() => {
    if (reveal) revealField(formRef.current, reveal.nodeId, reveal.pathKey);
  }, [reveal, formRef]);

  const tabChoice = useCallback((key: string) => tabs.get(key), [tabs]);
  return { tabChoice, chooseTab, clearTabs, jumpTo };
}
