// Wraps the chat area: starts the softphone once the role is known, holds the remote party's audio element, shows
// microphone errors and puts the current call over the chat (full screen, bar or incoming card).
import { X } from 'lucide-react';
import { useEffect, useRef, type ReactNode } from 'react';
import { loadServerTelephonyConfig } from '../../api/telephonyApi';
import { mergeTelephonyConfig } from '../../api/decoders/telephony';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { readProfileStorage, removeProfileStorage, writeProfileStorage } from '../../platform/storage/profileStorage';
import {
  autoConnectSoftphone,
  clearMicrophoneError,
  initSoftphone,
  isSoftphoneInitialized,
  localTelephonyConfig,
  setRemoteAudioElement,
  unlockSoftphoneAudio,
  useSoftphoneState,
} from '../../telephony';
import type { StorageAdapter } from '../../telephony/storage';
import { CallBar, IncomingCallCard } from './CallBar';
import { CallScreen } from './CallScreen';
import { TEL_TEXTS } from './texts';
import { useTelephonyRole } from './useTelephonyRole';
import './telephony.css';

function profileAdapter(): StorageAdapter {
  const namespace = () => getChatRuntime().storageNamespace;
  return {
    read: (key) => readProfileStorage(namespace(), key),
    write: (key, value) => writeProfileStorage(namespace(), key, value),
    remove: (key) => removeProfileStorage(namespace(), key),
  };
}

let starting = false;

function useSoftphoneStart(): void {
  const { initLoading, isEmployee } = useTelephonyRole();
  useEffect(() => {
    if (initLoading || isSoftphoneInitialized() || starting) return undefined;
    let gone = false;
    starting = true;
    void (async () => {
      const server = isEmployee ? await loadServerTelephonyConfig() : null;
      starting = false;
      if (gone || isSoftphoneInitialized()) return;
      initSoftphone(profileAdapter(), mergeTelephonyConfig(localTelephonyConfig(), server));
      await autoConnectSoftphone();
    })();
    return () => {
      gone = true;
      starting = false;
    };
  }, [initLoading, isEmployee]);
}

/** A ringing call brings the desktop window forward. */
function useRingForward(ringing: boolean): void {
  useEffect(() => {
    if (!ringing || !window.__DEZAVU_IPC__) return;
    void import('../../platform/host/window')
      .then(async ({ getCurrentWindow }) => {
        const win = getCurrentWindow();
        await win.unminimize();
        await win.show();
        await win.setFocus();
      })
      .catch(() => undefined);
  }, [ringing]);
}

export function TelephonyFrame({ children }: { children?: ReactNode }) {
  useSoftphoneStart();
  const state = useSoftphoneState();
  const audio = useRef<HTMLAudioElement | null>(null);
  const enabled = state.enabled;
  const call = enabled ? state.call : null;
  useRingForward(call?.status === 'incoming');

  useEffect(() => {
    if (!enabled) return undefined;
    setRemoteAudioElement(audio.current);
    const unlock = () => void unlockSoftphoneAudio();
    window.addEventListener('pointerdown', unlock, { passive: true });
    window.addEventListener('keydown', unlock);
    return () => {
      setRemoteAudioElement(null);
      window.removeEventListener('pointerdown', unlock);
      window.removeEventListener('keydown', unlock);
    };
  }, [enabled]);

  const full = call !== null && !state.callScreenMinimized;
  const bar = call !== null && !full && call.status !== 'incoming';
  const card = call !== null && call.status === 'incoming' && state.callScreenMinimized;
  return (
    <div className="qz-tel-frame">
      {enabled ? (
        <audio ref={audio} autoPlay className="qz-tel-frame__audio" data-qz-remote-audio="">
          <track kind="captions" />
        </audio>
      ) : null}
      {enabled && state.microphoneError ? (
        <div className="qz-tel-alert" role="alert">
          <span>{state.microphoneError}</span>
          <button
            type="button"
            className="qz-tel-alert__close"
            aria-label={TEL_TEXTS.micErrorClose}
            onClick={clearMicrophoneError}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </div>
      ) : null}
      {bar ? <CallBar state={state} /> : null}
      {full ? <CallScreen state={state} /> : null}
      <div className="qz-tel-frame__chat" hidden={full}>
        {children}
      </div>
      {card ? <IncomingCallCard state={state} /> : null}
    </div>
  );
}
