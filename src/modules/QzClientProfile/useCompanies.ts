// The person's company links and the requests that change them. Only one change runs at a time; the list is
// reloaded after every successful change, and an answer for an earlier person is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { COMPANY_PATHS, customerGet, customerPost } from '../../api/customerApi';
import {
  companyLinksOf,
  createdIdOf,
  existingCompanyIdOf,
  positionsOf,
  unwrapCompanyAnswer,
  type CompanyLink,
  type CompanyPosition,
} from '../../api/decoders/customerBlocks';
import { toast } from '../../tolvane/ui';
import { companyFromLookup } from './companyModel';
import { COMPANY_TEXTS as T } from './companyTexts';

export type LinkResult = 'linked' | 'already' | 'failed';

export function useCompanies(personId: number | null) {
  const [links, setLinks] = useState<CompanyLink[]>([]);
  const [loading, setLoading] = useState(false);
  const [positions, setPositions] = useState(new Map<number, CompanyPosition[]>());
  const busy = useRef(false);
  const person = useRef(personId);
  person.current = personId;
  const linksRef = useRef(links);
  linksRef.current = links;

  const load = useCallback(async () => {
    const id = person.current;
    if (id === null) {
      setLinks([]);
      return;
    }
    setLoading(true);
    try {
      const answer = companyLinksOf(await customerGet(COMPANY_PATHS.personCompanies, { person_id: id }));
      if (person.current === id) setLinks(answer);
    } catch {
      /* the notice was shown; the list stays */
    } finally {
      if (person.current === id) setLoading(false);
    }
  }, []);

  useEffect(() => {
    setLinks([]);
    void load();
  }, [personId, load]);

  /** Runs one change at a time; answers undefined when another one runs. */
  const guarded = async <R>(body: () => Promise<R>): Promise<R | undefined> => {
    if (busy.current) return undefined;
    busy.current = true;
    try {
      return await body();
    } finally {
      busy.current = false;
    }
  };

  const isLinked = (companyId: number) => linksRef.current.some((link) => link.companyId === companyId);

  const attach = async (companyId: number, positionId: number | null, primary?: boolean) => {
    const first = linksRef.current.length === 0;
    const isPrimary = primary ?? first;
    await customerPost(COMPANY_PATHS.attach, {
      person_id: person.current,
      company_id: companyId,
      position_id: positionId,
      is_primary: isPrimary ? 1 : 0,
    });
    void load();
  };

  /** Links a company without a position unless it is linked already. */
  const linkNew = async (companyId: number): Promise<LinkResult> => {
    if (isLinked(companyId)) return 'already';
    await attach(companyId, null);
    return 'linked';
  };

  const createFrom = async (record: Record<string, unknown>): Promise<LinkResult | 'create_failed'> => {
    const id = createdIdOf(unwrapCompanyAnswer(await customerPost(COMPANY_PATHS.create, record)));
    if (id <= 0) return 'create_failed';
    return linkNew(id);
  };

  /** Adds by INN or OGRN: an existing register company first, else one created from the look-up. */
  const addByTaxNumber = async (number: string): Promise<LinkResult | 'create_failed' | 'not_found'> => {
    if (number.length === 10 || number.length === 12) {
      try {
        const existing = existingCompanyIdOf(
          unwrapCompanyAnswer(await customerPost(COMPANY_PATHS.lookupByInn, { inn: number }, { quiet: true })),
        );
        if (existing !== null) return await linkNew(existing);
      } catch {
        /* the look-up is optional: the register lookup below runs */
      }
    }
    const found = unwrapCompanyAnswer(await customerGet(COMPANY_PATHS.findByInn, { inn: number }));
    const record = companyFromLookup(found, number);
    if (!record) return 'not_found';
    return createFrom(record);
  };

  const loadPositions = async (companyId: number, force = false) => {
    if (!force && positions.has(companyId)) return;
    try {
      const list = positionsOf(await customerGet(COMPANY_PATHS.positions, { company_id: companyId }));
      setPositions((before) => new Map(before).set(companyId, list));
    } catch {
      setPositions((before) => new Map(before).set(companyId, []));
    }
  };

  /** Creates a position and links the company with it; answers whether it went through. */
  const createPosition = async (companyId: number, name: string, primary?: boolean): Promise<boolean> => {
    if (name.trim().length < 2) {
      toast.warning(T.enterPosition);
      return false;
    }
    const result = await guarded(async () => {
      try {
        const answer = await customerPost(COMPANY_PATHS.positionsCreate, { company_id: companyId, name: name.trim() });
        const id = createdIdOf(unwrapCompanyAnswer(answer));
        if (id <= 0) {
          toast.error(T.createFailed);
          return false;
        }
        await attach(companyId, id, primary);
        void loadPositions(companyId, true);
        return true;
      } catch {
        toast.error(T.saveFailed);
        return false;
      }
    });
    return result ?? false;
  };

  const setPosition = (companyId: number, positionId: number | null, primary?: boolean) =>
    guarded(async () => {
      try {
        await attach(companyId, positionId, primary);
        return true;
      } catch {
        toast.error(T.saveFailed);
        return false;
      }
    });

  const detach = (companyId: number) =>
    guarded(async () => {
      await customerPost(COMPANY_PATHS.detach, { person_id: person.current, company_id: companyId }).then(
        () => {
          toast.success(T.detached);
          void load();
        },
        () => undefined,
      );
    });

  const setPrimary = (companyId: number) =>
    guarded(async () => {
      await customerPost(COMPANY_PATHS.setPrimary, { person_id: person.current, company_id: companyId }).then(
        () => void load(),
        () => undefined,
      );
    });

  return {
    links,
    loading,
    positions,
    isLinked,
    guarded,
    linkNew,
    createFrom,
    addByTaxNumber,
    loadPositions,
    createPosition,
    setPosition,
    detach,
    setPrimary,
  };
}

export type CompaniesApi = ReturnType<typeof useCompanies>;
