// What the panels do: the typed contact and location (kept until sent), the checks that prepare an entity, the
// device's contact picker, the geolocation reading and the sends.
import { useCallback, useRef, useState } from 'react';
import { CONTACT_PANEL_TEXTS, MENU_TEXTS, OWN_CONTACT_TEXTS } from '../state/attachmentTexts';
import {
  buildContactEntity,
  buildLocationEntity,
  buildManualLocation,
  normalizePhoneInput,
  type ContactFields,
  type ManualLocation,
  type StructuredEntity,
} from '../state/entities';
import { noGeolocationText, platformGeolocation, readPosition, type GeoMode } from '../state/geolocation';
import type { SendResult } from '../state/useComposerState';
import type { AttachmentPanels } from './useAttachmentPanels';

const NO_CONTACT: ContactFields = { name: '', phone: '', email: '' };
const NO_LOCATION: ManualLocation = { title: '', latitude: '', longitude: '' };

interface ContactPicker {
  select: (properties: string[], options: { multiple: boolean }) => Promise<Record<string, unknown>[]>;
}

/** The device's contact picker where the platform has one. */
export function contactPicker(): ContactPicker | null {
  try {
    const contacts = (navigator as Navigator & { contacts?: Partial<ContactPicker> }).contacts;
    return contacts && typeof contacts.select === 'function' ? (contacts as ContactPicker) : null;
  } catch {
    return null;
  }
}

const firstText = (value: unknown): string =>
  Array.isArray(value) && typeof value[0] === 'string' ? value[0].trim() : '';

export interface PanelActionArgs {
  panels: AttachmentPanels;
  onSendEntity: (entity: StructuredEntity) => Promise<boolean>;
  onSendOwnContact?: () => Promise<SendResult>;
}

export function usePanelActions({ panels, onSendEntity, onSendOwnContact }: PanelActionArgs) {
  const [contact, setContact] = useState<ContactFields>(NO_CONTACT);
  const [location, setLocation] = useState<ManualLocation>(NO_LOCATION);
  const [sending, setSending] = useState(false);
  // The reading under way, with the panel it was asked in; only the latest one may answer.
  const [locating, setLocating] = useState<{ reading: number; turn: number } | null>(null);
  const readings = useRef(0);
  const { setEntity, setError, setNotice, panelTurn, stillShown } = panels;

  const checkContact = useCallback(() => {
    const built = buildContactEntity(contact);
    if ('error' in built) setError(built.error);
    else {
      setError('');
      setEntity(built.entity);
    }
  }, [contact, setEntity, setError]);

  const checkLocation = useCallback(() => {
    const built = buildManualLocation(location);
    if ('error' in built) setError(built.error);
    else {
      setError('');
      setEntity(built.entity);
    }
  }, [location, setEntity, setError]);

  const pickContact = useCallback(async () => {
    const picker = contactPicker();
    if (!picker) {
      setNotice(CONTACT_PANEL_TEXTS.noPicker);
      return;
    }
    const turn = panelTurn();
    try {
      const [chosen] = await picker.select(['name', 'tel', 'email'], { multiple: false });
      if (!chosen || !stillShown(turn)) return;
      const phone = normalizePhoneInput(firstText(chosen.tel));
      setContact({ name: firstText(chosen.name), phone, email: firstText(chosen.email) });
      setError('');
      setNotice(CONTACT_PANEL_TEXTS.picked);
    } catch (error) {
      if ((error as { name?: string } | null)?.name === 'AbortError' || !stillShown(turn)) return;
      setError(CONTACT_PANEL_TEXTS.pickFailed);
    }
  }, [panelTurn, setError, setNotice, stillShown]);

  const locate = useCallback(
    async (mode: GeoMode) => {
      const geolocation = platformGeolocation();
      if (!geolocation) {
        setError(noGeolocationText(mode));
        return;
      }
      const turn = panelTurn();
      readings.current += 1;
      const reading = readings.current;
      setLocating({ reading, turn });
      setError('');
      const outcome = await readPosition(geolocation, mode);
      // A newer reading or another panel makes this answer void.
      if (reading !== readings.current) return;
      setLocating(null);
      if (!stillShown(turn)) return;
      if ('error' in outcome) {
        setError(outcome.error);
        return;
      }
      const source = mode === 'bot' ? 'bot_request_location' : 'composer_geolocation';
      setEntity(buildLocationEntity({ ...outcome.reading, title: location.title, source }));
    },
    [location.title, panelTurn, setEntity, setError, stillShown],
  );

  const sendEntity = useCallback(
    async (entity: StructuredEntity) => {
      const turn = panelTurn();
      setSending(true);
      const ok = await onSendEntity(entity).catch(() => false);
      setSending(false);
      if (!stillShown(turn)) return;
      if (!ok) {
        setError(MENU_TEXTS.sendFailed);
        return;
      }
      if (entity.kind === 'contact') setContact(NO_CONTACT);
      else if (entity.payload.source !== 'bot_request_location') setLocation(NO_LOCATION);
      panels.closePanel();
    },
    [onSendEntity, panelTurn, panels, setError, stillShown],
  );

  const sendOwnContact = useCallback(async () => {
    if (!onSendOwnContact) {
      setError(OWN_CONTACT_TEXTS.unavailable);
      return;
    }
    const turn = panelTurn();
    setSending(true);
    const result = await onSendOwnContact().catch((): SendResult => 'failed');
    setSending(false);
    // A contact ask that opened has taken the panel over.
    if (!stillShown(turn)) return;
    if (result === 'ok') panels.closePanel();
    else setError(OWN_CONTACT_TEXTS.failed);
  }, [onSendOwnContact, panelTurn, panels, setError, stillShown]);

  return {
    contact,
    setContact,
    location,
    setLocation,
    sending,
    locating: locating !== null && locating.turn === panelTurn(),
    canPick: contactPicker() !== null,
    canLocate: platformGeolocation() !== null,
    checkContact,
    checkLocation,
    pickContact,
    locate,
    sendEntity,
    sendOwnContact,
  };
}

export type PanelActions = ReturnType<typeof usePanelActions>;
