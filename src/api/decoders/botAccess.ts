// Bot access rows (`botAccessList`) and organisation roles (`rolesList`).
import { asRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';

export interface BotAccessRow {
  role_id: number;
  title: string;
  level: 'view' | 'operate';
}

export interface RoleRecord {
  role_id: number;
  title: string;
}

const list = (answer: unknown): unknown[] => {
  const data = asRecord(answer)?.data;
  return Array.isArray(data) ? data : [];
};

export function botAccessRowsOf(answer: unknown): BotAccessRow[] {
  return list(answer).flatMap((value) => {
    const row = asRecord(value);
    if (!row) return [];
    const level = row.level === 'operate' ? 'operate' : 'view';
    return [{ role_id: Number(row.role_id) || 0, title: scalarText(row.title), level }];
  });
}

export function rolesOf(answer: unknown): RoleRecord[] {
  return list(answer).flatMap((value) => {
    const row = asRecord(value);
    const id = Number(row?.role_id);
    if (!row || !Number.isFinite(id) || id === 0) return [];
    return [{ role_id: id, title: scalarText(row.title) }];
  });
}
