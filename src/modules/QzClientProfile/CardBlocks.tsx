// The card's blocks below the header: the visit of the conversation and the technical data toggle.
import { useState } from 'react';
import type { CustomerCard, CustomerVisit } from '../../api/decoders/customer';
import { openSafeLink } from '../../lib/safeLink';
import { PlainButton } from '../../tolvane/ui';
import { visitRowsOf } from './cardModel';
import { CARD_TEXTS as T } from './texts';

export function VisitBlock({ visit }: { visit: CustomerVisit | null }) {
  if (!visit) return null;
  const rows = visitRowsOf(visit, new Date());
  if (rows.length === 0) return null;
  return (
    <section className="qz-client-block" aria-label={T.visit}>
      <h3 className="qz-client-block__title">{T.visit}</h3>
      <dl className="qz-client-facts">
        {rows.map((row) => (
          <div key={row.label} className="qz-client-facts__row">
            <dt>{row.label}</dt>
            <dd>
              {row.href ? (
                // Visitor-controlled: opened only through the safe-link check, outside the page.
                <a
                  href={row.href}
                  rel="noreferrer noopener"
                  target="_blank"
                  onClick={(event) => {
                    event.preventDefault();
                    openSafeLink(row.href);
                  }}
                >
                  {row.value}
                </a>
              ) : (
                row.value
              )}
            </dd>
          </div>
        ))}
      </dl>
    </section>
  );
}

export function TechBlock({ card }: { card: CustomerCard }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="qz-client-tech">
      <PlainButton className="qz-client-tech__toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
        {T.tech}
      </PlainButton>
      {open ? (
        <section className="qz-client-block" aria-label={T.techTitle}>
          <h3 className="qz-client-block__title">{T.techTitle}</h3>
          <p className="qz-client-tech__label">{T.identities}</p>
          <div className="qz-client-pills">
            {card.identities.length === 0 ? <span className="qz-client-muted">{T.noIdentities}</span> : null}
            {card.identities.map((identity, index) => (
              <span key={identity.id || index} className="qz-client-pill">
                <b>{identity.provider}</b> {identity.externalId}
                {identity.username ? ` @${identity.username}` : ''}
              </span>
            ))}
          </div>
          <p className="qz-client-tech__label">{T.endpoints}</p>
          <div className="qz-client-pills">
            {card.endpoints.length === 0 ? <span className="qz-client-muted">{T.noEndpoints}</span> : null}
            {card.endpoints.map((endpoint, index) => (
              <span key={endpoint.id || index} className="qz-client-pill">
                {endpoint.key} {endpoint.connectorTitle || T.dash} {T.statePrefix + endpoint.state}
              </span>
            ))}
          </div>
        </section>
      ) : null}
    </div>
  );
}
