// The preview and HTML import sheets of the rich-text field.
import { Loader2, RefreshCw } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { Button, Textarea } from '../../../../ui';
import { Sheet, SheetContent, SheetDescription, SheetFooter, SheetHeader, SheetTitle } from '../QzSideSheet';
import type { EditorDocument } from './document';
import type { FileGroupComponent } from './EditorFilesTool';
import { convertHtml, normalizeImportHtml, uploadImages } from './importHtml';
import { PreviewBlocks } from './PreviewBlocks';
import { RICH_TEXTS } from './texts';

interface PreviewProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  save: () => Promise<EditorDocument | null>;
  Uploader: FileGroupComponent;
}

export function PreviewSheet({ open, onOpenChange, save, Uploader }: PreviewProps) {
  const [doc, setDoc] = useState<EditorDocument>({ blocks: [] });
  const [saving, setSaving] = useState(false);
  const refresh = () => {
    setSaving(true);
    void save()
      .then((next) => {
        if (next) setDoc(next);
      })
      .finally(() => setSaving(false));
  };
  useEffect(() => {
    if (open) refresh();
    // Saved once per opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent className="qz-ej-sheet" aria-describedby={undefined}>
        <SheetHeader className="qz-ej-sheet__head">
          <SheetTitle>{RICH_TEXTS.preview}</SheetTitle>
          <Button type="button" variant="outline" size="sm" onClick={refresh} disabled={saving}>
            {saving ? (
              <Loader2 size={14} className="qz-ej-spin" aria-hidden="true" />
            ) : (
              <RefreshCw size={14} aria-hidden="true" />
            )}
            {RICH_TEXTS.refresh}
          </Button>
        </SheetHeader>
        <div className="qz-ej-sheet__body">
          <PreviewBlocks doc={doc} Uploader={Uploader} />
        </div>
      </SheetContent>
    </Sheet>
  );
}

interface ImportProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  uploadEndpoint: unknown;
  replace: (doc: EditorDocument) => Promise<void>;
}

export function ImportSheet({ open, onOpenChange, uploadEndpoint, replace }: ImportProps) {
  const [text, setText] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState('');
  const boxId = useId();
  const apply = async () => {
    setError('');
    const html = normalizeImportHtml(text);
    if (!html) {
      setError(RICH_TEXTS.emptyHtml);
      return;
    }
    setWorking(true);
    try {
      const blocks = await uploadImages(await convertHtml(html), uploadEndpoint);
      await replace({ blocks });
      setText('');
      onOpenChange(false);
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : RICH_TEXTS.importFailed);
    } finally {
      setWorking(false);
    }
  };
  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent className="qz-ej-sheet">
        <SheetHeader>
          <SheetTitle>{RICH_TEXTS.importTitle}</SheetTitle>
          <SheetDescription>{RICH_TEXTS.importNote}</SheetDescription>
        </SheetHeader>
        <Textarea
          id={boxId}
          aria-label={RICH_TEXTS.importTitle}
          className="qz-ej-import__box"
          rows={12}
          value={text}
          placeholder={RICH_TEXTS.importPlaceholder}
          onChange={(event) => setText(event.target.value)}
        />
        {error ? (
          <p className="qz-ej-error" role="alert">
            {error}
          </p>
        ) : null}
        <SheetFooter className="qz-ej-import__actions">
          {working ? (
            <span className="qz-ej-import__working" role="status">
              <Loader2 size={16} className="qz-ej-spin" aria-hidden="true" />
              {RICH_TEXTS.working}
            </span>
          ) : null}
          <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
            {RICH_TEXTS.close}
          </Button>
          <Button type="button" onClick={() => void apply()} disabled={working || !text.trim()}>
            {RICH_TEXTS.apply}
          </Button>
        </SheetFooter>
      </SheetContent>
    </Sheet>
  );
}
