// The page's notices: the toast container and the API alert, fed by the API client's alert bus.
import { useEffect } from 'react';
import { apiAlertBus, onApiNotice, type ApiAlertPayload } from '../../api/alertBus';
import { ApiAlert, type ApiAlertObserver } from '../../tolvane/ui/apiAlert';
import { toast, Toaster } from '../../tolvane/ui/toast';

/** Hands the kit's alert the API client's alerts (the bus has one observer). */
export function subscribeApiAlerts(observer: ApiAlertObserver): () => void {
  apiAlertBus.subscribe((payload: ApiAlertPayload) => observer(payload));
  return () => apiAlertBus.unsubscribe();
}

/** Shows the API layer's notices as toasts of their kind; answers how to stop. */
export function toastApiNotices(): () => void {
  return onApiNotice(({ message, type }) => {
    if (type === 'warning') toast.warning(message);
    else toast.error(message);
  });
}

export function AppNotices() {
  useEffect(toastApiNotices, []);
  return (
    <>
      <Toaster richColors closeButton />
      <ApiAlert subscribe={subscribeApiAlerts} />
    </>
  );
}
