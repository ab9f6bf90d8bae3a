// Keeps the message under the reader's eyes in place when the rows above it change (older messages revealed or
// loaded, the window's top cut): the first visible message is measured before the DOM changes and the container is
// scrolled by how far it moved.
import { Component, type ReactNode, type RefObject } from 'react';

interface AnchorKeeperProps {
  containerRef: RefObject<HTMLElement | null>;
  /** Key of the first rendered message: a change means rows above the reader changed. */
  firstKey: string;
  children: ReactNode;
}

interface Anchor {
  key: string;
  top: number;
}

const KEY_ATTRIBUTE = 'data-message-key';

function firstVisible(container: HTMLElement): Anchor | null {
  const top = container.getBoundingClientRect().top;
  for (const element of Array.from(container.querySelectorAll<HTMLElement>(`[${KEY_ATTRIBUTE}]`))) {
    const rect = element.getBoundingClientRect();
    if (rect.bottom > top && rect.height > 0) return { key: element.getAttribute(KEY_ATTRIBUTE) ?? '', top: rect.top };
  }
  return null;
}

export class AnchorKeeper extends Component<AnchorKeeperProps> {
  getSnapshotBeforeUpdate(previous: AnchorKeeperProps): Anchor | null {
    if (previous.firstKey === this.props.firstKey) return null;
    const container = this.props.containerRef.current;
    return container ? firstVisible(container) : null;
  }

  componentDidUpdate(_previous: AnchorKeeperProps, _state: unknown, anchor: Anchor | null): void {
    const container = this.props.containerRef.current;
    if (!anchor || !container || !anchor.key) return;
    const element = container.querySelector<HTMLElement>(`[${KEY_ATTRIBUTE}="${CSS.escape(anchor.key)}"]`);
    if (!element) return;
    const moved = element.getBoundingClientRect().top - anchor.top;
    if (Math.abs(moved) >= 1) container.scrollTop += moved;
  }

  render() {
    return this.props.children;
  }
}
