// The live object view of rich object cards: the service's cached record at once, its updates, and one resolve.
// The card itself is the service's own (or the type's template), drawn into a host element React leaves empty.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { NOT_FOUND_CODE, type ResolvedObject } from '../../api/decoders/objects';
import { normalizeObjectViewMode } from '../../api/decoders/objectReference';
import { requestFailureText } from '../../api/client';
import { objectCard } from './objectCards';
import { observeObjectWidth } from './objectLinks';
import { bindDomObjectDraggable } from './objectRender';
import { objectRuntime } from './objectService';
import { renderObjectTemplate } from './objectTemplates';
import { OBJECT_TEXTS as T } from './texts';
import './objects.css';

interface LiveState {
  record: ResolvedObject | null;
  loading: boolean;
  error: string;
}

function useLiveObject(objectRef: string, viewMode: string): LiveState {
  const [state, setState] = useState<LiveState>(() => {
    const record = objectRuntime().get?.(objectRef) ?? null;
    return { record, loading: !record, error: '' };
  });
  useEffect(() => {
    const runtime = objectRuntime();
    if (typeof runtime.resolve !== 'function') {
      setState({ record: null, loading: false, error: T.liveNoRuntime });
      return undefined;
    }
    let live = true;
    const stop =
      typeof runtime.subscribe === 'function'
        ? runtime.subscribe(objectRef, (record) => live && setState({ record, loading: false, error: '' }))
        : () => undefined;
    Promise.resolve(runtime.resolve([objectRef], viewMode))
      .then((list) => {
        if (!live) return;
        const record = Array.isArray(list) ? list[0] : null;
        setState((current) => ({ record: record ?? current.record, loading: false, error: '' }));
      })
      .catch((error: unknown) => {
        if (live)
          setState((current) => ({ ...current, loading: false, error: requestFailureText(error) || T.liveLoadFailed }));
      });
    return () => {
      live = false;
      stop();
    };
  }, [objectRef, viewMode]);
  return state;
}

function ObjectHost({ record }: { record: ResolvedObject }) {
  const host = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const element = host.current;
    if (!element) return;
    bindDomObjectDraggable(element, record.uuid);
    if (record.view.type === 'template') {
      void renderObjectTemplate(element, record, {
        viewMode: record.view_mode || 'full',
        place: 'card',
        onError: (text) => element.replaceChildren(document.createTextNode(text || T.cannotShow)),
      });
    } else element.replaceChildren(objectCard(record, normalizeObjectViewMode(record.view_mode)));
  }, [record]);
  // The larger card adapts to its own width: only the title below 180 px, no fields and type below 280 px.
  useEffect(() => {
    const element = host.current;
    if (!element) return undefined;
    return observeObjectWidth(element, (width) => {
      element.dataset.qzObjectWidth = width < 180 ? 'minimal' : width < 280 ? 'simple' : 'full';
    });
  }, []);
  return <div ref={host} className="qz-object-live__host" data-qz-object-uuid={record.uuid} />;
}

export function LiveObjectView({ objectRef, viewMode }: { objectRef: string; viewMode?: string }) {
  const { record, loading, error } = useLiveObject(objectRef, viewMode || 'medium');
  const recordError = record?.error && record.error.err_code !== NOT_FOUND_CODE ? record.error.err : '';
  if (error || recordError) {
    return (
      <div className="qz-object-live__error" role="alert">
        <strong>{T.liveErrorTitle}</strong>
        <span className="qz-object-live__uuid">{objectRef}</span>
        <span>{error || recordError || T.liveErrorDefault}</span>
      </div>
    );
  }
  if (!record) return <div className="qz-object-live__note">{loading ? T.liveLoading : T.liveNotFound}</div>;
  if (record.error) return <div className="qz-object-live__note">{T.liveNotFound}</div>;
  return <ObjectHost record={record} />;
}
