// Provider snapshots of the actionable bots: each bot's bootstrap action is posted (only after its address passed
// the action check) and its answer read as a snapshot; per bot only the latest answer applies.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { apiClient } from '../../api/client';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import { isActionable, launcherOf, launcherProblem, readSnapshot, type Bot, type ProviderSnapshot } from './botsModel';

const QUIET = { suppressErrorAlert: true, timeout: 12000 };

export async function loadSnapshot(bot: Bot): Promise<ProviderSnapshot> {
  const launcher = launcherOf(bot);
  const problem = launcherProblem(launcher);
  if (problem || !launcher?.bootstrap) throw new Error(problem ?? '');
  const answer = await apiClient.post(resolveApiUrl(launcher.bootstrap.url), { bot_code: bot.code }, QUIET);
  return readSnapshot(answer.data, launcher, bot.code);
}

export interface ProviderSnapshots {
  actionableBots: Bot[];
  snapshotsByBotCode: Map<string, ProviderSnapshot>;
  loadingByBotCode: Set<string>;
  failedByBotCode: Map<string, string>;
  reloadAll: () => void;
  reloadBot: (code: string) => void;
}

export function useBotProviderSnapshots(bots: Bot[], enabled: boolean): ProviderSnapshots {
  const actionableBots = useMemo(() => bots.filter(isActionable), [bots]);
  const codes = actionableBots.map((bot) => bot.code).join('\n');
  const [snapshots, setSnapshots] = useState(() => new Map<string, ProviderSnapshot>());
  const [loading, setLoading] = useState(() => new Set<string>());
  const [failed, setFailed] = useState(() => new Map<string, string>());
  const seq = useRef(new Map<string, number>());
  const botsRef = useRef(actionableBots);
  botsRef.current = actionableBots;

  const reloadBot = useCallback((code: string) => {
    const bot = botsRef.current.find((entry) => entry.code === code);
    if (!bot) return;
    const request = (seq.current.get(code) ?? 0) + 1;
    seq.current.set(code, request);
    setLoading((current) => new Set(current).add(code));
    const done = (apply: () => void) => {
      if (seq.current.get(code) !== request) return;
      apply();
      setLoading((current) => {
        const next = new Set(current);
        next.delete(code);
        return next;
      });
    };
    loadSnapshot(bot).then(
      (snapshot) =>
        done(() => {
          setSnapshots((current) => new Map(current).set(code, snapshot));
          setFailed((current) => {
            const next = new Map(current);
            next.delete(code);
            return next;
          });
        }),
      (error: unknown) =>
        done(() => setFailed((current) => new Map(current).set(code, error instanceof Error ? error.message : ''))),
    );
  }, []);
  const reloadAll = useCallback(() => {
    for (const bot of botsRef.current) reloadBot(bot.code);
  }, [reloadBot]);
  useEffect(() => {
    if (enabled && codes) reloadAll();
  }, [enabled, codes, reloadAll]);
  return {
    actionableBots,
    snapshotsByBotCode: snapshots,
    loadingByBotCode: loading,
    failedByBotCode: failed,
    reloadAll,
    reloadBot,
  };
}
