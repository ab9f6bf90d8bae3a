// The overlay's body for a quick form: the form's code is loaded on first use; its submit goes out as a mini-app
// event of the launch's session, and the panel closes after it when the form asks so.
import { lazy, Suspense, useEffect } from 'react';
import { chatApi } from '../../../api/chatApi';
import { backendErrorText } from '../../../api/errors';
import type { MiniAppHost } from '../hostStore';
import { eventBody } from '../useMiniAppBridge';
import type { QuickFormSchema } from '../quickFormSchema';
import type { QuickFormSubmitEvent } from './QzFormQuickMiniApp';
import { QUICK_FORM_TEXTS as T } from './texts';

const QzFormQuickMiniApp = lazy(() => import('./QzFormQuickMiniApp'));

interface QuickFormSlotProps {
  host: MiniAppHost;
  schema: QuickFormSchema;
  ready: (source: string) => void;
  close: (reason: string) => void;
}

/** Rendered with the form, so its effect runs once the form's code is in and the form is mounted. */
function Mounted({ ready }: { ready: (source: string) => void }) {
  useEffect(() => ready('qzform_quick_mount'), [ready]);
  return null;
}

export function QuickFormSlot({ host, schema, ready, close }: QuickFormSlotProps) {
  const submit = async (event: QuickFormSubmitEvent) => {
    try {
      await chatApi.miniAppEvent(eventBody(host, 'data', 'miniapp.form.submit', event), { suppressErrorAlert: true });
    } catch (error) {
      throw new Error(backendErrorText(error, T.submitFailed));
    }
    if (schema.closeAfterSubmit) close('form_submitted');
  };
  return (
    <Suspense fallback={<p className="miniAppLoading">{T.loading}</p>}>
      <Mounted ready={ready} />
      <QzFormQuickMiniApp schema={schema} host={host} onSubmit={submit} onCancel={() => close('form_cancelled')} />
    </Suspense>
  );
}
