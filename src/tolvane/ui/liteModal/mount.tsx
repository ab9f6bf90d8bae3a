// Loaded on demand: puts the lite modal host at the end of the body, once per page.
import { createRoot, type Root } from 'react-dom/client';
import { QzLiteModalHost } from './QzLiteModalHost';

export const LITE_MODAL_HOST_ID = 'qz-lite-modal-host';

type HostElement = HTMLElement & { __qzLiteModalRoot?: Root };

export function ensureLiteModalHost(): HTMLElement {
  let element: HostElement | null = document.getElementById(LITE_MODAL_HOST_ID);
  if (!element) {
    element = document.createElement('div');
    element.id = LITE_MODAL_HOST_ID;
    document.body.appendChild(element);
  }
  if (!element.__qzLiteModalRoot) {
    // Its own id prefix: ids of this root must not repeat the page root's (labels find their fields by id).
    element.__qzLiteModalRoot = createRoot(element, { identifierPrefix: 'qz-lite-' });
    element.__qzLiteModalRoot.render(<QzLiteModalHost />);
  }
  return element;
}
