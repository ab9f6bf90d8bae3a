// The employees' bar above the card: the person's conversations and a copy of the link to the person.
import { Copy, MessagesSquare } from 'lucide-react';
import { copyTextToClipboard } from '../../desktop/files/actions';
import { personCodeOf } from '../../routes/chatAddress';
import { openChatByAddress } from '../../routes/chatLinks';
import { buildChatLink } from '../../routes/chatRoutes';
import { Button, toast } from '../../tolvane/ui';
import { CARD_TEXTS as T } from './texts';

export function PersonBar({ personObjectUuid }: { personObjectUuid: string }) {
  const code = personCodeOf(personObjectUuid);
  if (!code) return null;
  const address = `p:${code}`;
  const link = buildChatLink(address);
  return (
    <div className="qz-client-tools qz-client-person-bar">
      <Button variant="outline" size="sm" asChild>
        <a
          href={link}
          onClick={(event) => {
            event.preventDefault();
            void openChatByAddress(address);
          }}
        >
          <MessagesSquare size={14} aria-hidden="true" /> {T.chats}
        </a>
      </Button>
      <Button
        variant="outline"
        size="sm"
        onClick={() =>
          void copyTextToClipboard(link).then((ok) =>
            ok ? toast.success(T.personLinkCopied) : toast.error(T.personLinkFailed),
          )
        }
      >
        <Copy size={14} aria-hidden="true" /> {T.copyPersonLink}
      </Button>
    </div>
  );
}
