// Indexes over the node tree, rebuilt only when the root node changes.
import { REPEATER_TYPES, isActive, nodeName, type FormNode } from '../form/document';
import type { PathSegment, ValuePath } from '../form/values';

export interface TreeIndex {
  byId: Map<string, FormNode>;
  parentOf: Map<string, string>;
  /** For each tabs node, its initially active page. */
  initialTab: Map<string, string>;
  /** For each node, the enclosing (tabs id, tab id) pairs from the top. */
  tabChain: Map<string, Array<[string, string]>>;
  /** Tabs ids named by some tabsPanel. */
  panelTargets: Set<string>;
  ancestors: (id: string) => FormNode[];
}

/** The tabs that are shown: the active ones, or all when none is. */
export function visibleTabs(tabs: FormNode): FormNode[] {
  const all = tabs.children.filter((child) => child.type === 'tab');
  const active = all.filter(isActive);
  return active.length ? active : all;
}

export function buildTreeIndex(root: FormNode): TreeIndex {
  const byId = new Map<string, FormNode>();
  const parentOf = new Map<string, string>();
  const initialTab = new Map<string, string>();
  const tabChain = new Map<string, Array<[string, string]>>();
  const panelTargets = new Set<string>();
  const visit = (node: FormNode, parent: FormNode | null, chain: Array<[string, string]>) => {
    if (!byId.has(node.id)) byId.set(node.id, node);
    if (parent && !parentOf.has(node.id)) parentOf.set(node.id, parent.id);
    tabChain.set(node.id, chain);
    if (node.type === 'tabsPanel' && typeof node.props.tabsId === 'string') panelTargets.add(node.props.tabsId);
    if (node.type === 'tabs') {
      const shown = visibleTabs(node);
      const wanted = shown.find((tab) => tab.id === node.props.activeTabId) ?? shown[0];
      if (wanted) initialTab.set(node.id, wanted.id);
    }
    for (const child of node.children) {
      const inner: Array<[string, string]> =
        node.type === 'tabs' && child.type === 'tab' ? [...chain, [node.id, child.id]] : chain;
      visit(child, node, inner);
    }
  };
  visit(root, null, []);
  const cache = new Map<string, FormNode[]>();
  const ancestors = (id: string): FormNode[] => {
    const known = cache.get(id);
    if (known) return known;
    const chain: FormNode[] = [];
    const seen = new Set<string>();
    for (let at: string | undefined = id; at !== undefined && !seen.has(at); at = parentOf.get(at)) {
      seen.add(at);
      const node = byId.get(at);
      if (node) chain.unshift(node);
    }
    cache.set(id, chain);
    return chain;
  };
  return { byId, parentOf, initialTab, tabChain, panelTargets, ancestors };
}

/**
 * The value path of a node (its own name included) seen from a reference path: every named node from the top
 * adds its name, a repeater also the row index the reference path holds at that position.
 */
export function nodeValuePath(index: TreeIndex, nodeId: string, reference: ValuePath): PathSegment[] {
  const path: PathSegment[] = [];
  for (const node of index.ancestors(nodeId)) {
    const name = nodeName(node);
    if (!name) continue;
    const at = path.length;
    path.push(name);
    if (REPEATER_TYPES.has(node.type) && reference[at] === name && typeof reference[at + 1] === 'number') {
      path.push(reference[at + 1]);
    }
  }
  return path;
}

/**
 * The root with the side columns of a disabled side made inactive: they are not shown, so they take no part in
 * validation and saving either (a required field there could never be filled).
 */
export function withoutHiddenAsides(root: FormNode, forceLeft: boolean, forceRight: boolean): FormNode {
  const hidden = (side: unknown) =>
    (side === 'left' && root.props.asideLeftEnabled === false && !forceLeft) ||
    (side === 'right' && root.props.asideRightEnabled === false && !forceRight);
  if (!root.children.some((child) => child.type === 'aside' && hidden(child.props.side))) return root;
  return {
    ...root,
    children: root.children.map((child) =>
      child.type === 'aside' && hidden(child.props.side)
        ? { ...child, props: { ...child.props, active: false } }
        : child,
    ),
  };
}
