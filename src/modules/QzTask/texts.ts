// The placeholder task module's texts.
export const TASK_TEXTS = {
  title: 'Задачи',
  refresh: 'Обновить',
  create: 'Создать задачу',
  listTitle: 'Список задач',
  emptyBefore: 'Пусто. Это заглушка модуля ',
  emptyAfter: '. Следующий шаг — определить API и модель данных.',
  noContext: '—',
} as const;

/** "session: …" and "role: …" joined by " · ", or "—" when both are missing. */
export function taskSubtitle(sessionId: string, role: string): string {
  const parts: string[] = [];
  if (sessionId) parts.push(`session: ${sessionId}`);
  if (role) parts.push(`role: ${role}`);
  return parts.length ? parts.join(' · ') : TASK_TEXTS.noContext;
}
