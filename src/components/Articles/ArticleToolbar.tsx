// The editor's toolbar (menus, one open at a time; buttons never take the focus from the editor) and the
// selection toolbar over a non-empty selection.
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import type { KeyboardEvent, MouseEvent } from 'react';
import {
  BOLD,
  FORMAT_ITEMS,
  insertItems,
  insertTable,
  ITALIC,
  LIST_ITEMS,
  STRIKE,
  TABLE_ITEMS,
  toggleCodeBlock,
  UNDERLINE,
  type MenuId,
  type ToolItem,
} from './editorCommands';
import { ARTICLE_UI_TEXTS as T } from './texts';

const keepFocus = (event: MouseEvent) => event.preventDefault();

export interface ToolbarProps {
  editor: Editor;
  files: readonly unknown[];
  openMenu: MenuId | null;
  setOpenMenu: (menu: MenuId | null) => void;
  onLink: () => void;
  onFormula: (inline: boolean) => void;
}

function Menu({ id, label, items, props }: { id: MenuId; label: string; items: ToolItem[]; props: ToolbarProps }) {
  const open = props.openMenu === id;
  const close = () => {
    props.setOpenMenu(null);
    props.editor.commands.focus();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
  return (
    // Escape inside the menu closes it (the keys come from its buttons).
    // eslint-disable-next-line jsx-a11y/no-static-element-interactions
    <div className="qz-article-menu" onKeyDown={onKeyDown}>
      <button
        type="button"
        className="qz-article-tool"
        aria-haspopup="menu"
        aria-expanded={open}
        onMouseDown={keepFocus}
        onClick={() => props.setOpenMenu(open ? null : id)}
      >
        {label}
      </button>
      {open ? (
        <div className="qz-article-menu__list" role="menu" aria-label={label}>
          {items.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              className="qz-article-menu__item"
              onMouseDown={keepFocus}
              onClick={() => {
                item.run(props.editor);
                props.setOpenMenu(null);
              }}
            >
              {item.label}
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}

function Tool({ label, onClick, pressed }: { label: string; onClick: () => void; pressed?: boolean }) {
  return (
    <button type="button" className="qz-article-tool" aria-pressed={pressed} onMouseDown={keepFocus} onClick={onClick}>
      {label}
    </button>
  );
}

export function ArticleToolbar(props: ToolbarProps) {
  const { editor, setOpenMenu } = props;
  const inTable = useEditorState({ editor, selector: ({ editor: current }) => current?.isActive('table') ?? false });
  const formulaItems: ToolItem[] = [
    { label: T.blockFormula, run: () => props.onFormula(false) },
    { label: T.inlineFormula, run: () => props.onFormula(true) },
  ];
  return (
    <div className="qz-article-toolbar" role="toolbar" aria-label={T.toolbar}>
      <Menu id="insert" label={T.insertBlock} items={insertItems(props.files)} props={props} />
      <Menu id="format" label={T.formatting} items={FORMAT_ITEMS} props={props} />
      <Menu id="lists" label={T.lists} items={LIST_ITEMS} props={props} />
      {inTable ? (
        <Menu id="table" label={T.table} items={TABLE_ITEMS} props={props} />
      ) : (
        <Tool
          label={T.table}
          onClick={() => {
            setOpenMenu(null);
            insertTable(editor);
          }}
        />
      )}
      <Tool
        label={T.link}
        onClick={() => {
          setOpenMenu(null);
          props.onLink();
        }}
      />
      <Tool
        label={T.codeBlock}
        onClick={() => {
          setOpenMenu(null);
          toggleCodeBlock(editor);
        }}
      />
      <Menu id="formula" label={T.formula} items={formulaItems} props={props} />
    </div>
  );
}

export function SelectionToolbar({ editor, onLink, hidden }: { editor: Editor; onLink: () => void; hidden: boolean }) {
  const state = useEditorState({
    editor,
    selector: ({ editor: current }) => {
      if (!current || current.state.selection.empty) return null;
      const { from } = current.state.selection;
      const rect = current.view.dom.getBoundingClientRect();
      const at = current.view.coordsAtPos(from);
      return {
        left: Math.max(0, at.left - rect.left),
        top: at.top - rect.top,
        active: [BOLD, ITALIC, UNDERLINE, STRIKE].map((item) => item.active?.(current) ?? false),
      };
    },
  });
  if (hidden || !state) return null;
  return (
    <div
      className="qz-article-selection"
      role="toolbar"
      aria-label={T.selectionToolbar}
      style={{ left: state.left, top: state.top }}
    >
      {[BOLD, ITALIC, UNDERLINE, STRIKE].map((item, index) => (
        <Tool key={item.label} label={item.label} pressed={state.active[index]} onClick={() => item.run(editor)} />
      ))}
      <Tool label={T.link} onClick={onLink} />
    </div>
  );
}
