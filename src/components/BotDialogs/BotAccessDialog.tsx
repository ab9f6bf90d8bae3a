// Who may view or operate the dialogs of one bot: the current grants, and a role given a level.
import { Trash2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { botAccessRowsOf, rolesOf, type BotAccessRow, type RoleRecord } from '../../api/decoders/botAccess';
import { botAccessGrant, botAccessList, botAccessRevoke, rolesList } from '../../api/groupApi';
import { DialogShell } from '../../tolvane/ui';
import { OptionSelect } from './RoleSelect';
import { BOT_DIALOG_TEXTS as T } from './texts';
import './botDialogs.css';

const QUIET = { suppressErrorAlert: true };

export interface BotAccessDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  bot: { code: string; name: string };
}

export function botLabelOf(bot: { code: string; name: string }): string {
  const code = bot.code.trim();
  if (!code) return T.botFallback;
  return `${bot.name.trim() || T.botFallback} (${code})`;
}

const roleText = (row: { role_id: number; title: string }) =>
  row.title ? T.roleLabel(row.title, row.role_id) : T.roleNumber(row.role_id);

function AccessTable({
  rows,
  busy,
  onRevoke,
}: {
  rows: BotAccessRow[];
  busy: boolean;
  onRevoke: (row: BotAccessRow) => void;
}) {
  return (
    <table className="qz-bot-dialogs__table">
      <thead>
        <tr>
          <th scope="col">{T.role}</th>
          <th scope="col">{T.level}</th>
          <th scope="col">{T.actions}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={`${row.role_id}:${row.level}`}>
            <td>{roleText(row)}</td>
            <td>
              <span className={`qz-bot-dialogs__badge qz-bot-dialogs__badge--${row.level}`}>
                {row.level === 'operate' ? T.levelOperate : T.levelView}
              </span>
            </td>
            <td>
              <button
                type="button"
                className="qz-bot-dialogs__icon"
                title={T.revoke}
                aria-label={T.revoke}
                disabled={busy}
                onClick={() => onRevoke(row)}
              >
                <Trash2 size={16} aria-hidden="true" />
              </button>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function BotAccessDialog({ open, onOpenChange, bot }: BotAccessDialogProps) {
  const code = bot.code.trim();
  const [rows, setRows] = useState<BotAccessRow[]>([]);
  const [roles, setRoles] = useState<RoleRecord[]>([]);
  const [listLoading, setListLoading] = useState(false);
  const [rolesLoading, setRolesLoading] = useState(false);
  const [error, setError] = useState('');
  const [role, setRole] = useState('');
  const [level, setLevel] = useState<'view' | 'operate'>('view');
  const [busy, setBusy] = useState(false);
  const live = useRef(0);

  const loadList = useCallback(async () => {
    const request = ++live.current;
    setListLoading(true);
    try {
      const answer = await botAccessList({ bot_service_code: code }, QUIET);
      if (request === live.current) setRows(botAccessRowsOf(answer));
    } catch {
      if (request !== live.current) return;
      setRows([]);
      setError(T.listFailed);
    } finally {
      if (request === live.current) setListLoading(false);
    }
  }, [code]);

  useEffect(() => {
    if (!open) return;
    setError('');
    setRole('');
    setLevel('view');
    void loadList();
    setRolesLoading(true);
    let current = true;
    rolesList({}, QUIET)
      .then(
        (answer) => current && setRoles(rolesOf(answer)),
        () => current && setRoles([]),
      )
      .finally(() => current && setRolesLoading(false));
    return () => {
      current = false;
    };
  }, [open, loadList]);

  const act = async (work: () => Promise<unknown>, failText: string) => {
    setBusy(true);
    setError('');
    try {
      await work();
      await loadList();
    } catch {
      setError(failText);
    } finally {
      setBusy(false);
    }
  };
  const grant = () => {
    // Busy is shown without `disabled`, which would strand the focus (and Escape) on the button.
    if (busy) return;
    const roleId = Number(role);
    if (!Number.isFinite(roleId) || roleId === 0) {
      setError(T.pickRole);
      return;
    }
    void act(() => botAccessGrant({ bot_service_code: code, role_id: roleId, level }, QUIET), T.grantFailed);
  };
  const revoke = (row: BotAccessRow) => {
    if (!Number.isFinite(row.role_id) || row.role_id === 0) return;
    void act(() => botAccessRevoke({ bot_service_code: code, role_id: row.role_id }, QUIET), T.revokeFailed);
  };

  const close = () => onOpenChange(false);
  return (
    <DialogShell
      open={open}
      title={T.accessTitle}
      onOpenChange={onOpenChange}
      panelClassName="qz-bot-dialogs__panel"
      footer={
        <div className="qz-bot-dialogs__footer">
          <button type="button" className="qz-bot-dialogs__button" onClick={close}>
            {T.close}
          </button>
          <button
            type="button"
            className="qz-bot-dialogs__button qz-bot-dialogs__button--primary"
            disabled={!code}
            aria-disabled={busy || undefined}
            onClick={grant}
          >
            {T.grant}
          </button>
        </div>
      }
    >
      <div className="qz-bot-dialogs" data-qzchat-bot-access="">
        <p className="qz-bot-dialogs__intro">
          {T.accessIntro}
          <strong>{botLabelOf(bot)}</strong>
        </p>
        {error ? (
          <p className="qz-bot-dialogs__error" role="alert">
            {error}
          </p>
        ) : null}
        <h3 className="qz-bot-dialogs__section">{T.current}</h3>
        {listLoading && !rows.length ? (
          <p className="qz-bot-dialogs__muted">{T.loading}</p>
        ) : rows.length ? (
          <AccessTable rows={rows} busy={busy} onRevoke={revoke} />
        ) : (
          <p className="qz-bot-dialogs__muted">{T.none}</p>
        )}
        <h3 className="qz-bot-dialogs__section">{T.grantTitle}</h3>
        <div className="qz-bot-dialogs__grant">
          <OptionSelect
            label={T.role}
            options={roles.map((entry) => ({ id: String(entry.role_id), label: roleText(entry) }))}
            value={role}
            onChange={setRole}
            placeholder={rolesLoading ? T.rolesLoading : T.pickRole}
            searchPlaceholder={T.roleSearch}
            searchable
            disabled={rolesLoading}
          />
          <OptionSelect
            label={T.level}
            options={[
              { id: 'view', label: T.levelView },
              { id: 'operate', label: T.levelOperate },
            ]}
            value={level}
            onChange={(value) => setLevel(value === 'operate' ? 'operate' : 'view')}
            placeholder={T.pickLevel}
          />
        </div>
      </div>
    </DialogShell>
  );
}

export default BotAccessDialog;
