// The header's status line when nobody is typing.
import { participantsWord } from '../../api/decoders/chat';
import type { ChatIdentity } from '../../api/decoders/chatIdentity';
import { HEADER_TEXTS as T } from './texts';

export function statusLineOf(identity: ChatIdentity, names: readonly string[]): string {
  if (identity.isSelfChat) return T.savedMessages;
  if (identity.isGroup) {
    if (names.length >= 1 && names.length <= 4) return T.groupStatus(names.join(', '));
    const count = identity.participantsCount;
    return T.groupStatus(`${count} ${participantsWord(count)}`);
  }
  return identity.isOnline ? T.online : T.offline;
}
