// The header's icon button that opens the chat app dialog (loaded on first use).
import { MonitorSmartphone } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { APPS_TEXTS as T } from './texts';

const AppsDownloadDialog = lazy(() => import('./AppsDownloadDialog'));

export function AppsDownloadAction() {
  const [open, setOpen] = useState(false);
  const [asked, setAsked] = useState(false);
  return (
    <>
      <button
        type="button"
        className="qz-list-head__icon-btn"
        title={T.title}
        aria-label={T.title}
        data-qzchat-apps-action=""
        onClick={() => {
          setAsked(true);
          setOpen(true);
        }}
      >
        <MonitorSmartphone size={18} aria-hidden="true" />
      </button>
      {asked ? (
        <Suspense fallback={null}>
          <AppsDownloadDialog open={open} onOpenChange={setOpen} />
        </Suspense>
      ) : null}
    </>
  );
}
