// The templates popover's state: the list (scope, search, tag, debounced reloads), the recents, the render view
// with its values and its last render, and the managing form. Failures stay inside the popover.
import { useCallback, useEffect, useRef, useState } from 'react';
import { backendErrorText } from '../../api/errors';
import {
  templateCreate,
  templateDelete,
  templateDuplicate,
  templateRender,
  templatesList,
  templateUpdate,
} from '../../api/templatesApi';
import {
  AUTO_KEYS,
  createBody,
  duplicateBody,
  editFormOf,
  emptyForm,
  pushRecent,
  readRecents,
  renderKey,
  systemValues,
  templateOf,
  updateBody,
  variablesOf,
  type Template,
  type TemplateForm,
} from './templateModel';
import { TEMPLATE_TEXTS as T } from './templateTexts';

export type View = 'list' | 'render' | 'edit' | 'delete';
export type Scope = 'all' | 'global' | 'mine';
export type FormMode = 'create' | 'edit' | 'copy';
const RELOAD_MS = 250;

export interface TemplatesOptions {
  sessionId: string;
  manageScopes: ReadonlyArray<'user' | 'global'>;
  onInsert: (text: string) => void;
}

/** The values a render starts with: the defaults, overlaid by the automatic values the page knows. */
export function startValues(template: Template, now: Date): Record<string, string> {
  const values: Record<string, string> = {};
  const system = systemValues(now);
  for (const spec of variablesOf(template)) values[spec.name] = system.get(spec.name) ?? spec.def;
  return values;
}

function useList(opened: boolean) {
  const [scope, setScope] = useState<Scope>('all');
  const [search, setSearch] = useState('');
  const [tag, setTag] = useState('');
  const [items, setItems] = useState<Template[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const generation = useRef(0);

  const load = useCallback(async (query: { scope: Scope; search: string; tag: string }) => {
    const mine = ++generation.current;
    setLoading(true);
    const body: Record<string, unknown> = { scope: query.scope, limit: 50, offset: 0 };
    if (query.search.trim()) body.q = query.search.trim();
    if (query.tag) body.tag = query.tag;
    try {
      const list = (await templatesList(body)).map(templateOf).filter((t): t is Template => t !== null);
      if (mine !== generation.current) return;
      setItems(list);
      setError('');
    } catch (failure) {
      if (mine !== generation.current) return;
      setItems([]);
      setError(backendErrorText(failure, T.loadFailed));
    } finally {
      if (mine === generation.current) setLoading(false);
    }
  }, []);

  const latest = useRef({ scope, search, tag });
  latest.current = { scope, search, tag };
  const first = useRef(true);
  useEffect(() => {
    if (!opened) return;
    if (first.current) {
      first.current = false;
      return;
    }
    const timer = setTimeout(() => void load(latest.current), RELOAD_MS);
    return () => clearTimeout(timer);
  }, [opened, scope, search, tag, load]);
  useEffect(() => {
    if (!opened) first.current = true;
  }, [opened]);

  const reload = useCallback(() => load(latest.current), [load]);
  return { scope, setScope, search, setSearch, tag, setTag, items, loading, error, load, reload };
}

export function useTemplates(opened: boolean, options: TemplatesOptions) {
  const list = useList(opened);
  const [view, setView] = useState<View>('list');
  const [recents, setRecents] = useState<number[]>([]);
  const [active, setActive] = useState<Template | null>(null);
  const [values, setValues] = useState<Record<string, string>>({});
  const [shown, setShown] = useState<{ key: string; text: string } | null>(null);
  const [renderError, setRenderError] = useState('');
  const [rendering, setRendering] = useState<'preview' | 'insert' | null>(null);
  const [form, setForm] = useState<TemplateForm>(emptyForm('user'));
  const [formMode, setFormMode] = useState<FormMode>('create');
  const [source, setSource] = useState<Template | null>(null);
  const [saving, setSaving] = useState(false);
  const [formError, setFormError] = useState('');
  const latest = useRef(options);
  latest.current = options;
  const firstScope = options.manageScopes[0] ?? 'user';

  const { load, setTag } = list;
  useEffect(() => {
    if (!opened) return;
    setRecents(readRecents());
    setView('list');
    setActive(null);
    setShown(null);
    setRenderError('');
    setTag('');
    setFormError('');
    void load({ scope: list.scope, search: list.search, tag: '' });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- opening loads with the scope and search of the moment
  }, [opened]);

  const insert = (template: Template, text: string) => {
    setRecents((current) => pushRecent(current, template.id));
    latest.current.onInsert(text);
  };

  const pick = (template: Template) => {
    if (!variablesOf(template).length) return insert(template, template.body);
    setActive(template);
    setValues(startValues(template, new Date()));
    setShown(null);
    setRenderError('');
    setView('render');
  };

  const render = async (mode: 'preview' | 'insert') => {
    if (!active || rendering) return;
    const sessionId = latest.current.sessionId;
    const key = renderKey(active.id, 1, sessionId, values);
    if (mode === 'insert' && shown?.key === key) return insert(active, shown.text);
    setRendering(mode);
    setRenderError('');
    const auto = systemValues(new Date());
    const vars: Record<string, string> = {};
    for (const spec of variablesOf(active)) if (AUTO_KEYS.has(spec.name)) vars[spec.name] = auto.get(spec.name) ?? '';
    Object.assign(vars, values);
    const body: Record<string, unknown> = { id: active.id, vars, strict: 1 };
    if (sessionId) body.session_id = sessionId;
    try {
      const text = await templateRender(body);
      setShown({ key, text });
      if (mode === 'insert') insert(active, text);
    } catch (failure) {
      setRenderError(backendErrorText(failure, mode === 'insert' ? T.insertFailed : T.renderFailed));
    } finally {
      setRendering(null);
    }
  };

  const openForm = (mode: FormMode, template: Template | null) => {
    setFormMode(mode);
    setSource(template);
    setFormError('');
    if (mode === 'create' || !template) setForm(emptyForm(firstScope));
    else if (mode === 'edit') setForm(editFormOf(template));
    else {
      const keepGlobal = template.scope === 'global' && latest.current.manageScopes.includes('global');
      setForm({
        ...editFormOf(template),
        code: '',
        detectVars: true,
        vars: [],
        scope: keepGlobal ? 'global' : firstScope,
      });
    }
    setView('edit');
  };

  const save = async () => {
    if (saving || !form.title.trim() || !form.body.trim()) return;
    if (formMode !== 'create' && !source) return setFormError(T.noSource);
    setSaving(true);
    setFormError('');
    try {
      if (formMode === 'create') await templateCreate(createBody(form));
      else if (formMode === 'edit' && source) await templateUpdate(updateBody(source.id, form));
      else if (source) await templateDuplicate(duplicateBody(source.id, form));
      await list.reload();
      setView('list');
    } catch (failure) {
      setFormError(backendErrorText(failure, T.failed));
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (saving) return;
    if (!source) return setFormError(T.noDeleteTarget);
    setSaving(true);
    setFormError('');
    try {
      await templateDelete({ id: source.id });
      await list.reload();
      setView('list');
    } catch (failure) {
      setFormError(backendErrorText(failure, T.deleteFailed));
    } finally {
      setSaving(false);
    }
  };

  return {
    list,
    view,
    setView,
    recents,
    active,
    values,
    setValue: (name: string, value: string) => setValues((current) => ({ ...current, [name]: value })),
    shown,
    renderError,
    rendering,
    form,
    setForm,
    formMode,
    source,
    saving,
    formError,
    pick,
    preview: () => void render('preview'),
    insertRendered: () => void render('insert'),
    openForm,
    askDelete: (template: Template) => {
      setSource(template);
      setFormError('');
      setView('delete');
    },
    save: () => void save(),
    remove: () => void remove(),
  };
}

export type TemplatesState = ReturnType<typeof useTemplates>;
