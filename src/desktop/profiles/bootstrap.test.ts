import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DesktopBootstrapResult } from '../../platform/bridge/records';
import { CONSOLE } from '../../platform/texts';
import { loadDesktopBootstrap, previewBootstrap } from './bootstrap';
import { publishDesktopConfig } from '../../platform/runtime/globals';
import { shareEarlyBootstrap } from '../../platform/bridge/earlyBootstrap';

function record(telephony: unknown): DesktopBootstrapResult {
  return {
    ...previewBootstrap(),
    install: { ...previewBootstrap().install, mode: 'installed' },
    needsProfile: false,
    activeConfig: { source: null, runtime: {}, app: {}, telephony, raw: {} },
  };
}

function host(answer: (name: string) => Promise<unknown>) {
  window.__DEZAVU_IPC__ = { windowLabel: 'main', invoke: answer, listen: () => 0, unlisten: () => undefined };
}

beforeEach(() => {
  delete window.QZ_DESKTOP_BOOTSTRAP;
  delete window.QZ_DESKTOP_CONFIG;
  delete window.QZ_TELEPHONY_CONFIG;
});
afterEach(() => {
  delete window.__DEZAVU_IPC__;
  vi.restoreAllMocks();
});

describe('loadDesktopBootstrap', () => {
  it('publishes the shell record and its configuration globals', async () => {
    const answer = record({ sip: { server: 'wss://pbx' } });
    host(async () => answer);
    expect(await loadDesktopBootstrap()).toBe(answer);
    expect(window.QZ_DESKTOP_BOOTSTRAP).toBe(answer);
    expect(window.QZ_DESKTOP_CONFIG).toBe(answer.activeConfig);
    expect(window.QZ_TELEPHONY_CONFIG).toEqual({ sip: { server: 'wss://pbx' } });
  });

  it('takes the first-paint script’s answer once, and asks the shell again if it failed', async () => {
    const early = record(null);
    const later = record({ sip: {} });
    const invoke = vi.fn(async () => later);
    host(invoke);
    shareEarlyBootstrap(Promise.resolve(early));
    expect(await loadDesktopBootstrap()).toBe(early);
    expect(invoke).not.toHaveBeenCalled();
    expect(await loadDesktopBootstrap()).toBe(later);
    shareEarlyBootstrap(Promise.reject(new Error('IPC request failed')));
    expect(await loadDesktopBootstrap()).toBe(later);
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['no bridge', null, CONSOLE.invokeBridgeMissing],
    ['a rejected command', 'Не удалось прочитать /x/index.json: denied', 'Не удалось прочитать /x/index.json: denied'],
  ])('answers the preview record with the failure for %s', async (_name, rejection, detail) => {
    if (rejection) host(() => Promise.reject(rejection));
    window.QZ_DESKTOP_BOOTSTRAP = record(null);
    const former = window.QZ_DESKTOP_BOOTSTRAP;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const answer = await loadDesktopBootstrap();
    expect(answer).toEqual({ ...previewBootstrap(), bootstrapError: detail });
    expect(answer.install.mode).toBe('browser-preview');
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith(CONSOLE.bootstrapUnavailable, detail);
    expect(window.QZ_DESKTOP_BOOTSTRAP).toBe(former);
  });
});

describe('publishDesktopConfig', () => {
  it('clears the telephony global when the new configuration has none', () => {
    publishDesktopConfig(record({ a: 1 }));
    publishDesktopConfig(record('not an object'));
    expect(window.QZ_TELEPHONY_CONFIG).toBeUndefined();
    expect('QZ_TELEPHONY_CONFIG' in window).toBe(true);
  });
});
