// The tag screens inside a bare chat frame: a header with the tag button and a few messages with their tag rows.
// Each message's "#" button stands in for the message menu's tag action.
import { Hash } from 'lucide-react';
import { useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import {
  MessageTagPicker,
  MessageTagRow,
  MessageTagsButton,
  MessageTagsProvider,
  openMessageTagPicker,
  useMessageTags,
} from '../../src/components/MessageTags';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';
import './message-tags-page.css';

interface Options {
  chat: string;
  theme: 'light' | 'dark';
  messages: number[];
}

function Message({ id }: { id: number }) {
  const { ensureMessageTagsLoaded, activeTagId, hasTagOnMessage } = useMessageTags();
  useEffect(() => {
    void ensureMessageTagsLoaded(id);
  }, [ensureMessageTagsLoaded, id]);
  if (activeTagId !== null && !hasTagOnMessage(id, activeTagId)) return null;
  return (
    <div className="harness-message" data-message-id={id}>
      <div className="harness-bubble">
        <p>Сообщение {id}</p>
        <MessageTagRow messageId={id} />
      </div>
      <button
        type="button"
        className="harness-tag-action"
        aria-label={`Теги сообщения ${id}`}
        onClick={(event) => openMessageTagPicker(id, event.currentTarget)}
      >
        <Hash size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

function Page({ chat, messages }: Options) {
  return (
    <MessageTagsProvider sessionId={chat}>
      <div className="harness-chat">
        <header className="harness-header">
          <div>
            <div className="harness-title">Анна Клиентова</div>
            <div className="harness-subtitle">в сети</div>
          </div>
          <MessageTagsButton />
        </header>
        <main className="harness-timeline">
          {messages.map((id) => (
            <Message key={id} id={id} />
          ))}
        </main>
      </div>
      <MessageTagPicker />
    </MessageTagsProvider>
  );
}

export function mount(element: HTMLElement | null, options: Options) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={options.theme}>
      <Page {...options} />
    </ThemeProvider>,
  );
}
