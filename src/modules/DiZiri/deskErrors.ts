// The help desk's error type and the texts of the API's error codes.
import { asRecord } from '../../lib/object';
import { ownValue, dictFrom } from '../../lib/dict';

const INTERNAL = 'desk_internal_error';

export const DESK_ERROR_TEXTS = dictFrom<string>([
  ['auth_required', 'Нужно войти в систему'],
  ['desk_forbidden', 'Нет доступа к обращениям'],
  ['desk_disabled', 'Обращения выключены'],
  ['desk_not_installed', 'Модуль обращений установлен не до конца'],
  ['request_not_found', 'Обращение не найдено'],
  ['request_revision_conflict', 'Обращение только что изменил кто-то ещё — показываем свежую версию'],
  ['transition_not_allowed', 'Так изменить статус нельзя'],
  ['resolution_note_required', 'Напишите, что сделали, — это увидит клиент'],
  ['invalid_assignee', 'У этого человека нет доступа к обращениям'],
  ['invalid_priority', 'Такой важности нет'],
  ['subject_required', 'Напишите, что случилось'],
  ['person_required', 'Не удалось определить клиента'],
  ['category_not_found', 'Такого вида обращения нет'],
  ['nothing_to_update', 'Нечего сохранять'],
  ['thread_access_denied', 'Нет доступа к обсуждению'],
  ['search_failed', 'Не удалось загрузить список'],
  ['setup_work_mode_invalid', 'Выберите, куда передавать работу'],
  ['setup_project_not_found', 'Проект не найден'],
  ['setup_column_not_found', 'Колонка не найдена в этом проекте'],
  ['setup_schedule_invalid', 'Отметьте хотя бы один рабочий день'],
  ['setup_people_invalid', 'У выбранного человека нет доступа к обращениям'],
  ['setup_step_failed', 'Шаг не удался'],
  ['taskboard_missing', 'Задачник не установлен'],
  ['route_actor_forbidden', 'У выбранного человека нет права создавать задачи в этом проекте'],
  ['route_column_not_found', 'Выберите колонку'],
  ['route_title_required', 'Дайте правилу название'],
  ['catalog_code_duplicate', 'Такое название уже есть'],
  ['catalog_title_required', 'Напишите название'],
  ['catalog_in_use', 'Это используется — выключите вместо удаления'],
  ['catalog_minutes_invalid', 'Срок решения не может быть меньше срока ответа'],
  ['catalog_body_required', 'Напишите текст'],
  ['access_mode_would_lock_out', 'Сначала дайте доступ хотя бы одному человеку'],
  [INTERNAL, 'Что-то пошло не так. Попробуйте ещё раз'],
]);

const STEP_FAILED = 'Шаг не удался';

export function deskErrorText(code: string): string {
  return ownValue(DESK_ERROR_TEXTS, code) ?? (ownValue(DESK_ERROR_TEXTS, INTERNAL) as string);
}

/** A failed help-desk call: `status` is the answer's status code, 0 without an answer. */
export class DeskError extends Error {
  readonly code: string;
  readonly status: number;
  constructor(code: string, status = 0) {
    super(deskErrorText(code));
    this.name = 'DeskError';
    this.code = code;
    this.status = status;
  }
}

/** The error of an answer body: `err_code`, else `err`, else the internal error; leading asterisks dropped. */
export function toDeskError(body: unknown, status = 0): DeskError {
  const record = asRecord(body) ?? {};
  const raw = [record.err_code, record.err].find((value) => typeof value === 'string' && value.trim() !== '');
  const code = typeof raw === 'string' ? raw.replace(/^\*+\s*/, '').trim() : '';
  return new DeskError(code || INTERNAL, status);
}

export function deskStepErrorText(code: string): string {
  return ownValue(DESK_ERROR_TEXTS, code) ?? STEP_FAILED;
}

export const isDeskError = (error: unknown): error is DeskError => error instanceof DeskError;
