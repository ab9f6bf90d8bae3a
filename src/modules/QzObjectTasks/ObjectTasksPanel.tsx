// The client's tasks: the client chooser, create and refresh, and the task cards. Tasks open and are created
// through the window API of the task modal.
import '../QzTask/taskBoard.css';
import { ChevronDown, Plus, RefreshCw, User } from 'lucide-react';
import { useEffect, useState, type MouseEvent } from 'react';
import { findClientParticipants, type ClientParticipant } from '../../api/decoders/chatClients';
import { getMyPersonId } from '../../api/person';
import { Button, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { TaskCard } from '../QzTask/TaskCard';
import { OBJECT_TASKS_TEXTS as T } from './texts';
import { useClientTasks } from './useClientTasks';

const bottomCentre = (rect: DOMRect) => ({ x: rect.left + rect.width / 2, y: rect.bottom });

function ClientHeader({
  clients,
  chosen,
  onChoose,
}: {
  clients: ClientParticipant[];
  chosen: ClientParticipant;
  onChoose: (id: number) => void;
}) {
  const name = chosen.userName || T.user;
  if (clients.length < 2) {
    return (
      <h2 className="qz-task-client">
        <User size={16} aria-hidden="true" /> {name}
      </h2>
    );
  }
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          className="qz-task-client qz-task-client--choose"
          aria-label={`${T.chooseClient}: ${name}`}
        >
          <User size={16} aria-hidden="true" /> {name} <ChevronDown size={14} aria-hidden="true" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start">
        {clients.map((client) => (
          <DropdownMenuItem key={client.personId} onSelect={() => onChoose(client.personId)}>
            {client.personId === chosen.personId ? '✓ ' : ''}
            {client.userName}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

export function ClientTaskList({ clients }: { clients: ClientParticipant[] }) {
  const [chosenId, setChosenId] = useState(clients[0]?.personId ?? null);
  const chosen = clients.find((client) => client.personId === chosenId) ?? clients[0];
  useEffect(() => {
    if (chosen && chosen.personId !== chosenId) setChosenId(chosen.personId);
  }, [chosen, chosenId]);
  const { tasks, loading, error, reload } = useClientTasks(chosen?.personId ?? null);
  if (!chosen) return <p className="qz-task-muted">{T.noClient}</p>;

  const create = (event: MouseEvent<HTMLButtonElement>) => {
    if (!chosen.personObjectUuid) return;
    window.TaskBoardTask?.openTaskModal?.({
      mode: 'create',
      view: 'form',
      defaults: { name: '', text: '' },
      objects: [chosen.personObjectUuid],
      meta: { person_id: chosen.personId },
      ...bottomCentre(event.currentTarget.getBoundingClientRect()),
    });
  };
  return (
    <>
      <ClientHeader clients={clients} chosen={chosen} onChoose={setChosenId} />
      <div className="qz-task-row">
        <Button size="sm" onClick={create} disabled={!chosen.personObjectUuid}>
          <Plus size={14} aria-hidden="true" /> {T.create}
        </Button>
        <Button size="sm" variant="outline" onClick={() => void reload()}>
          <RefreshCw size={14} aria-hidden="true" /> {T.refresh}
        </Button>
      </div>
      {error ? (
        <div className="qz-task-error" role="alert">
          <strong>{T.error}</strong>
          <span>{error}</span>
          <Button size="sm" variant="outline" onClick={() => void reload()}>
            {T.retry}
          </Button>
        </div>
      ) : null}
      {loading && tasks.length === 0 ? <p className="qz-task-muted">{T.loading}</p> : null}
      {!loading && !error && tasks.length === 0 ? <p className="qz-task-muted">{T.empty}</p> : null}
      {tasks.length ? (
        <ul className="qz-task-list" aria-label={T.title}>
          {tasks.map((task) => (
            <li key={task.id}>
              <TaskCard
                task={task}
                onOpen={(rect) =>
                  window.TaskBoardTask?.openTaskModal?.({ taskId: task.id, view: 'form', ...bottomCentre(rect) })
                }
              />
            </li>
          ))}
        </ul>
      ) : null}
    </>
  );
}

export function ObjectTasksPanel({ env }: ModulePanelProps) {
  const clients = findClientParticipants(env.chatData, getMyPersonId());
  return (
    <div className="qz-task-panel" data-qz-module="QzObjectTasks">
      {clients.length ? <ClientTaskList clients={clients} /> : <p className="qz-task-muted">{T.noClient}</p>}
    </div>
  );
}
