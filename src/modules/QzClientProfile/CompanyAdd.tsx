// The companies block's add popover: the register search (by INN or name), the register suggestions, adding
// straight from an INN or OGRN, and the position step of a chosen company.
import { ArrowLeft } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { COMPANY_PATHS, customerGet } from '../../api/customerApi';
import { registerCompaniesOf, suggestionsOf, type RegisterCompany } from '../../api/decoders/customerBlocks';
import type { AnyRecord } from '../../lib/object';
import { Button, IconButton, PlainButton, QzInput, toast } from '../../tolvane/ui';
import {
  companyFromLookup,
  companySearchParams,
  suggestionDetail,
  suggestionTitle,
  taxNumberKind,
} from './companyModel';
import { COMPANY_TEXTS as T } from './companyTexts';
import { PositionChoice } from './PositionChoice';
import type { CompaniesApi, LinkResult } from './useCompanies';

const DEBOUNCE_MS = 260;

/** Results of the latest query only; cleared under two characters. */
function useLookup<R>(query: string, enabled: boolean, ask: (query: string) => Promise<R[]>) {
  const [items, setItems] = useState<R[]>([]);
  const [loading, setLoading] = useState(false);
  const seq = useRef(0);
  useEffect(() => {
    const turn = ++seq.current;
    const trimmed = query.trim();
    if (!enabled || trimmed.length < 2) {
      setItems([]);
      setLoading(false);
      return undefined;
    }
    setLoading(true);
    const timer = setTimeout(() => {
      void ask(trimmed)
        .catch(() => [] as R[])
        .then((found) => {
          if (seq.current !== turn) return;
          setItems(found);
          setLoading(false);
        });
    }, DEBOUNCE_MS);
    return () => clearTimeout(timer);
    // `ask` is a fixed function of the mode.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [query, enabled]);
  return { items, loading };
}

const searchRegister = async (query: string) =>
  registerCompaniesOf(await customerGet(COMPANY_PATHS.search, { ...companySearchParams(query), limit: 12, offset: 0 }));
const askSuggestions = async (query: string) =>
  suggestionsOf(await customerGet(COMPANY_PATHS.suggest, { query, count: 12 }, { quiet: true }));

function report(result: LinkResult | 'create_failed' | 'not_found' | undefined, close: () => void) {
  if (result === 'already') toast.info(T.alreadyLinked);
  else if (result === 'linked') toast.success(T.linked);
  else if (result === 'create_failed') toast.error(T.createFailed);
  else if (result === 'not_found') toast.warning(T.notFound);
  if (result === 'already' || result === 'linked') close();
}

export function CompanyAdd({ api, onClose }: { api: CompaniesApi; onClose: () => void }) {
  const [query, setQuery] = useState('');
  const [mode, setMode] = useState<'search' | 'suggest'>('search');
  const [chosen, setChosen] = useState<RegisterCompany | null>(null);
  const search = useLookup(query, mode === 'search' && !chosen, searchRegister);
  const suggest = useLookup<AnyRecord>(query, mode === 'suggest', askSuggestions);
  const taxKind = taxNumberKind(query);

  const pickSuggestion = (suggestion: AnyRecord) =>
    void api.guarded(async () => {
      const record = companyFromLookup(suggestion);
      if (!record) return toast.error(T.notRecognised);
      try {
        report(await api.createFrom(record), onClose);
      } catch {
        toast.error(T.addFailed);
      }
    });
  const addByNumber = () =>
    void api.guarded(async () => {
      const number = query.replace(/\s+/g, '');
      if (!taxNumberKind(number)) return toast.warning(T.enterTaxNumber);
      try {
        report(await api.addByTaxNumber(number), onClose);
      } catch {
        toast.error(T.addFailed);
      }
    });
  const pickCompany = (company: RegisterCompany) => {
    if (api.isLinked(company.id)) return report('already', onClose);
    setChosen(company);
    void api.loadPositions(company.id);
  };

  if (chosen) {
    return (
      <div className="qz-client-company-add">
        <div className="qz-client-company-add__step">
          <IconButton size="sm" aria-label={T.back} title={T.back} onClick={() => setChosen(null)}>
            <ArrowLeft size={14} aria-hidden="true" />
          </IconButton>
          <div>
            <p className="qz-client-company__name">{chosen.name || T.companyPrefix + chosen.id}</p>
            <p className="qz-client-muted">{T.position}</p>
          </div>
        </div>
        <PositionChoice
          positions={api.positions.get(chosen.id)}
          onChoose={async (positionId) => {
            if (await api.setPosition(chosen.id, positionId)) report('linked', onClose);
          }}
          onCreate={async (name) => {
            if (await api.createPosition(chosen.id, name)) report('linked', onClose);
          }}
        />
      </div>
    );
  }

  const suggesting = mode === 'suggest';
  const lookup = suggesting ? suggest : search;
  let status = '';
  if (query.trim().length < 2) status = suggesting ? T.enterName : T.startTyping;
  else if (lookup.loading) status = suggesting ? T.loading : T.searching;
  else if (lookup.items.length === 0) status = suggesting ? T.noSuggestions : T.nothingFound;

  return (
    <div className="qz-client-company-add">
      <QzInput
        aria-label={T.searchLabel}
        placeholder={T.searchPlaceholder}
        value={query}
        // eslint-disable-next-line jsx-a11y/no-autofocus -- the popover opens on the user's press
        autoFocus
        onChange={(event) => setQuery(event.target.value)}
      />
      <div className="qz-client-tools">
        <Button
          variant={suggesting ? 'default' : 'outline'}
          size="sm"
          aria-pressed={suggesting}
          onClick={() => setMode(suggesting ? 'search' : 'suggest')}
        >
          {T.suggestMode}
        </Button>
        {taxKind ? (
          <Button variant="outline" size="sm" onClick={addByNumber}>
            {T.byTaxNumber} <span className="qz-client-company-add__caption">{taxKind}</span>
          </Button>
        ) : null}
      </div>
      {status ? <p className="qz-client-muted">{status}</p> : null}
      <ul className="qz-client-company-add__list">
        {suggesting
          ? suggest.items.map((item, index) => (
              <li key={index}>
                <PlainButton className="qz-client-company-add__item" onClick={() => pickSuggestion(item)}>
                  <span>{suggestionTitle(item, index)}</span>
                  <span className="qz-client-muted">{suggestionDetail(item)}</span>
                </PlainButton>
              </li>
            ))
          : search.items.map((company) => (
              <li key={company.id}>
                <PlainButton
                  className="qz-client-company-add__item"
                  disabled={api.isLinked(company.id)}
                  onClick={() => pickCompany(company)}
                >
                  <span>{company.name || T.companyPrefix + company.id}</span>
                  <span className="qz-client-muted">{company.inn ? T.innPrefix + company.inn : company.city}</span>
                </PlainButton>
              </li>
            ))}
      </ul>
    </div>
  );
}
