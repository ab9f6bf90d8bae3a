// Build-time entry (scripts/prerender.mjs): the first-run profile screen as HTML for the entry page's root, so that
// the first paint does not wait for the page's script. The boot hydrates it (bootPage.tsx).
import { renderToString } from 'react-dom/server';
import { firstRunRecord, profilePage } from './profilePage';

export function renderFirstRunScreen(): string {
  return renderToString(profilePage(firstRunRecord(), async () => undefined));
}
