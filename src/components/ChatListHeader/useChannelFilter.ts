// The staff member's channel filter: the chosen type and account (pending until the list answers with them), and
// the facets completed with the staff member's own channels (`operatorChannels`, loaded once).
import { useEffect, useMemo, useRef, useState } from 'react';
import { operatorChannels } from '../../api/chatApi';
import { asRecord } from '../../api/records';
import { completeFacets, readFacets, type ChannelFacet } from './headerModel';

export interface ChannelFilter {
  channelType: string;
  channelAccountUuid: string;
  /** The facet key being loaded, '' when none. */
  pendingKey: string;
  choose: (type: string, account: string) => void;
  /** Takes the applied filter and drops the pending mark. */
  settle: (type: string, account: string) => void;
}

let operatorChannelsRequest: Promise<unknown[]> | null = null;

function loadOperatorChannels(): Promise<unknown[]> {
  operatorChannelsRequest ??= operatorChannels({}, { suppressErrorAlert: true })
    .then((answer): unknown[] => {
      const items: unknown = asRecord(answer)?.items ?? asRecord(asRecord(answer)?.data)?.items;
      return Array.isArray(items) ? (items as unknown[]) : [];
    })
    .catch(() => []);
  return operatorChannelsRequest;
}

export function useChannelFilter(): ChannelFilter {
  const [choice, setChoice] = useState({ type: '', account: '', pending: '' });
  return useMemo(
    () => ({
      channelType: choice.type,
      channelAccountUuid: choice.account,
      pendingKey: choice.pending,
      choose: (type: string, account: string) =>
        setChoice((current) =>
          current.type === type && current.account === account
            ? current
            : { type, account, pending: type || current.type },
        ),
      settle: (type: string, account: string) => setChoice({ type, account, pending: '' }),
    }),
    [choice],
  );
}

/** Clears the pending mark once the list answered with the choice; a failed load falls back to the applied one. */
export function useChannelFilterSettle(
  filter: ChannelFilter,
  list: {
    listLoading: boolean;
    listLoadFailed: boolean;
    appliedChannelType: string;
    appliedChannelAccountUuid: string;
  },
): void {
  const { pendingKey, channelType, channelAccountUuid, settle } = filter;
  // A failure counts only for a load that ran after the choice (an older failure would undo it at once).
  const loadedSinceChoice = useRef(false);
  useEffect(() => {
    loadedSinceChoice.current = false;
  }, [channelType, channelAccountUuid]);
  useEffect(() => {
    if (!pendingKey) return;
    if (list.listLoading) {
      loadedSinceChoice.current = true;
      return;
    }
    const applied = list.appliedChannelType === channelType && list.appliedChannelAccountUuid === channelAccountUuid;
    const failed = list.listLoadFailed && loadedSinceChoice.current;
    if (applied || failed) settle(list.appliedChannelType, list.appliedChannelAccountUuid);
  }, [
    pendingKey,
    list.listLoading,
    list.listLoadFailed,
    list.appliedChannelType,
    list.appliedChannelAccountUuid,
    channelType,
    channelAccountUuid,
    settle,
  ]);
}

/** The answer's facets completed with the staff member's channels (none for others). */
export function useCompletedFacets(facets: unknown, staff: boolean): ChannelFacet[] {
  const [mine, setMine] = useState<unknown[]>([]);
  useEffect(() => {
    if (!staff) return undefined;
    let alive = true;
    void loadOperatorChannels().then((items) => {
      if (alive) setMine(items);
    });
    return () => {
      alive = false;
    };
  }, [staff]);
  return useMemo(() => completeFacets(readFacets(facets), staff ? mine : []), [facets, mine, staff]);
}
