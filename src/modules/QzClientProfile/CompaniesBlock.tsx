// The card's "Компании": the person's linked companies with their position, the main-company star and unlinking,
// and the add popover.
import { Star, Unlink } from 'lucide-react';
import { useState } from 'react';
import type { CompanyLink } from '../../api/decoders/customerBlocks';
import { IconButton, PlainButton, Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { CompanyAdd } from './CompanyAdd';
import { COMPANY_TEXTS as T } from './companyTexts';
import { PositionChoice } from './PositionChoice';
import { useCompanies, type CompaniesApi } from './useCompanies';

function CompanyRow({ link, api }: { link: CompanyLink; api: CompaniesApi }) {
  const [editing, setEditing] = useState(false);
  return (
    <li className="qz-client-company" data-company-id={link.companyId}>
      <div className="qz-client-company__text">
        <span
          className={
            link.deleted ? 'qz-client-company__name qz-client-company__name--deleted' : 'qz-client-company__name'
          }
        >
          {link.name || T.companyPrefix + link.companyId}
        </span>
        <span className="qz-client-company__meta">
          {link.inn ? `${T.innPrefix}${link.inn} · ` : ''}
          <Popover
            open={editing}
            onOpenChange={(open) => {
              setEditing(open);
              if (open) void api.loadPositions(link.companyId);
            }}
          >
            <PopoverTrigger asChild>
              <PlainButton className="qz-client-block__action">{link.positionName || T.position}</PlainButton>
            </PopoverTrigger>
            <PopoverContent align="start" className="qz-client-popover" aria-label={T.position}>
              <PositionChoice
                positions={api.positions.get(link.companyId)}
                currentId={link.positionId}
                onChoose={async (positionId) => {
                  if (await api.setPosition(link.companyId, positionId, link.primary)) setEditing(false);
                }}
                onCreate={async (name) => {
                  if (await api.createPosition(link.companyId, name, link.primary)) setEditing(false);
                }}
              />
            </PopoverContent>
          </Popover>
        </span>
      </div>
      <IconButton
        size="sm"
        aria-label={link.primary ? T.primary : T.makePrimary}
        title={link.primary ? T.primary : T.makePrimary}
        aria-pressed={link.primary}
        onClick={() => !link.primary && void api.setPrimary(link.companyId)}
      >
        <Star size={14} aria-hidden="true" fill={link.primary ? 'currentColor' : 'none'} />
      </IconButton>
      <IconButton size="sm" aria-label={T.detach} title={T.detach} onClick={() => void api.detach(link.companyId)}>
        <Unlink size={14} aria-hidden="true" />
      </IconButton>
    </li>
  );
}

export function CompaniesBlock({ personId }: { personId: number | null }) {
  const api = useCompanies(personId);
  const [adding, setAdding] = useState(false);
  return (
    <section className="qz-client-block" aria-label={T.title} aria-busy={api.loading || undefined}>
      <div className="qz-client-block__head">
        <h3 className="qz-client-block__title">{T.title}</h3>
        <Popover open={adding} onOpenChange={setAdding}>
          <PopoverTrigger asChild>
            <PlainButton className="qz-client-block__action">{T.add}</PlainButton>
          </PopoverTrigger>
          {adding ? (
            <PopoverContent align="end" className="qz-client-popover qz-client-popover--wide" aria-label={T.title}>
              <CompanyAdd api={api} onClose={() => setAdding(false)} />
            </PopoverContent>
          ) : null}
        </Popover>
      </div>
      <div
        className={api.loading ? 'qz-client-companies qz-client-companies--loading' : 'qz-client-companies'}
        {...(api.loading ? { inert: '' } : {})}
      >
        {api.links.length === 0 && !api.loading ? <p className="qz-client-muted">{T.empty}</p> : null}
        <ul className="qz-client-contacts">
          {api.links.map((link) => (
            <CompanyRow key={link.companyId} link={link} api={api} />
          ))}
        </ul>
      </div>
    </section>
  );
}
