// Renders one node of the form tree with the value path so far.
import { useContext, type ReactNode } from 'react';
import { REPEATER_TYPES, cssLength, fieldKindOf, isActive, nodeName, type FormNode } from '../form/document';
import { FORM_TEXTS } from '../form/texts';
import type { ValuePath } from '../form/values';
import { useRuntime } from './context';
import { FieldView } from './FieldView';
import { containerStyle } from './layout';
import { RepeaterView } from './RepeaterView';
import { RootLayoutContext } from './rootLayout';
import { TabsPanelView, TabsTriggersView, TabsView } from './TabsView';

export function NodeView({ node, path }: { node: FormNode; path: ValuePath }) {
  if (!isActive(node)) return null;
  const content = <NodeContent node={node} path={path} />;
  return node.props.flex1 === true ? <div className="qz-rt-flex1">{content}</div> : content;
}

export function NodeChildren({ nodes, path }: { nodes: FormNode[]; path: ValuePath }) {
  return nodes.map((child, i) => <NodeView key={child.id || `#${i}`} node={child} path={path} />);
}

const nested = (node: FormNode, path: ValuePath): ValuePath => {
  const name = nodeName(node);
  return name ? [...path, name] : path;
};

function NodeContent({ node, path }: { node: FormNode; path: ValuePath }): ReactNode {
  const { blocks, values, ctx, instanceId, runtimeAccessSession } = useRuntime();
  if (fieldKindOf(node.type)) return <FieldView node={node} path={path} />;
  if (REPEATER_TYPES.has(node.type)) return <RepeaterView node={node} path={path} />;
  switch (node.type) {
    case 'root':
      return <RootView node={node} path={path} />;
    case 'panel':
      return <PanelView node={node} path={path} />;
    case 'tabs':
      return <TabsView node={node} path={path} />;
    case 'tabsPanel':
      return <TabsPanelView node={node} path={path} />;
    case 'tabsTriggers':
      return <TabsTriggersView node={node} path={path} />;
    case 'aside':
      return <AsideView node={node} path={path} />;
    case 'tab':
      return (
        <div className="qz-rt-group" style={containerStyle(node.props)}>
          <NodeChildren nodes={node.children} path={nested(node, path)} />
        </div>
      );
    case 'dataList':
    case 'table': {
      const render = blocks[node.type];
      return render ? render({ node, path, values, ctx, instanceId, runtimeAccessSession }) : null;
    }
    default:
      return (
        <div className="qz-rt-box qz-rt-box--unknown" role="note">
          {FORM_TEXTS.unknownNode}
          <b>{node.type}</b>
          {` (id: ${node.id})`}
        </div>
      );
  }
}

export function MissingCount({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <span className="qz-rt-count" title={FORM_TEXTS.missingCount(count)} aria-label={FORM_TEXTS.missingCount(count)}>
      {count}
    </span>
  );
}

function PanelView({ node, path }: { node: FormNode; path: ValuePath }) {
  const { missing } = useRuntime();
  const count = missing.countByNode.get(node.id) ?? 0;
  const { title, description, frame } = node.props;
  const framed = frame === true;
  return (
    <section
      className={`qz-rt-panel${framed ? ' qz-rt-panel--frame' : ''}${framed && count > 0 ? ' qz-rt-panel--missing' : ''}`}
    >
      {title || count > 0 ? (
        <header className="qz-rt-panel__head">
          {title ? <h3 className="qz-rt-panel__title">{String(title)}</h3> : null}
          <MissingCount count={count} />
        </header>
      ) : null}
      {description ? <p className="qz-rt-panel__desc">{String(description)}</p> : null}
      <div style={containerStyle(node.props)}>
        <NodeChildren nodes={node.children} path={nested(node, path)} />
      </div>
    </section>
  );
}

const hasActiveChild = (node: FormNode) => node.children.some(isActive);

function AsideView({ node, path }: { node: FormNode; path: ValuePath }) {
  if (!hasActiveChild(node)) return null;
  return (
    <div className="qz-rt-aside">
      {node.props.title ? <h3 className="qz-rt-panel__title">{String(node.props.title)}</h3> : null}
      <div style={containerStyle(node.props)}>
        <NodeChildren nodes={node.children} path={nested(node, path)} />
      </div>
    </div>
  );
}

function MissingBar() {
  const { showMissing, missing, jumpTo } = useRuntime();
  if (!showMissing || missing.byPathKey.size === 0) return null;
  return (
    <div className="qz-rt-missing" role="alert">
      <span>
        {FORM_TEXTS.missingBar}
        <b>{missing.byPathKey.size}</b>
      </span>
      <button type="button" className="qz-rt-missing__jump" onClick={() => missing.first && jumpTo(missing.first)}>
        {FORM_TEXTS.toFirstError}
      </button>
    </div>
  );
}

function SideColumn({
  asides,
  extra,
  placement,
  sticky,
  path,
}: {
  asides: FormNode[];
  extra: ReactNode;
  placement?: 'top' | 'bottom';
  sticky?: boolean;
  path: ValuePath;
}) {
  const top = placement === 'top';
  const extraBlock =
    extra !== undefined && extra !== null ? (
      <div className={sticky ? `qz-rt-sticky qz-rt-sticky--${top ? 'top' : 'bottom'}` : undefined}>{extra}</div>
    ) : null;
  return (
    <div className="qz-rt-column">
      {top ? extraBlock : null}
      <NodeChildren nodes={asides} path={path} />
      {top ? null : extraBlock}
    </div>
  );
}

function RootView({ node, path }: { node: FormNode; path: ValuePath }) {
  const layout = useContext(RootLayoutContext);
  const inner = nested(node, path);
  const sideOf = (child: FormNode) => (child.type === 'aside' && isActive(child) ? child.props.side : undefined);
  const leftOn = node.props.asideLeftEnabled !== false || layout.forceAsideLeftEnabled === true;
  const rightOn = node.props.asideRightEnabled !== false || layout.forceAsideRightEnabled === true;
  const left = leftOn ? node.children.filter((child) => sideOf(child) === 'left' && hasActiveChild(child)) : [];
  const right = rightOn ? node.children.filter((child) => sideOf(child) === 'right' && hasActiveChild(child)) : [];
  const hidden = (child: FormNode) =>
    (sideOf(child) === 'left' && (!leftOn || left.includes(child))) ||
    (sideOf(child) === 'right' && (!rightOn || right.includes(child)));
  const middle = node.children.filter((child) => !hidden(child));
  const leftExtra = leftOn ? layout.leftAsideExtra : undefined;
  const rightExtra = rightOn ? layout.rightAsideExtra : undefined;
  const hasLeft = left.length > 0 || (leftExtra !== undefined && leftExtra !== null);
  const hasRight = right.length > 0 || (rightExtra !== undefined && rightExtra !== null);
  const title = node.props.title ? <h2 className="qz-rt-title">{String(node.props.title)}</h2> : null;
  if (!hasLeft && !hasRight) {
    return (
      <div className="qz-rt-root">
        {title}
        <MissingBar />
        <div style={containerStyle(node.props)}>
          <NodeChildren nodes={middle} path={inner} />
        </div>
        {layout.footer}
      </div>
    );
  }
  const width = (aside: FormNode | undefined) => {
    const value = cssLength(aside?.props.width, 240);
    return typeof value === 'number' ? `${value}px` : value;
  };
  const columns = [hasLeft ? width(left[0]) : null, 'minmax(0, 1fr)', hasRight ? width(right[0]) : null];
  return (
    <div className="qz-rt-root qz-rt-root--columns">
      {title}
      <MissingBar />
      <div className="qz-rt-grid" style={{ gridTemplateColumns: columns.filter(Boolean).join(' ') }}>
        {hasLeft ? (
          <SideColumn
            asides={left}
            extra={leftExtra}
            placement={layout.leftAsideExtraPlacement}
            sticky={layout.leftAsideExtraSticky}
            path={inner}
          />
        ) : null}
        <div style={containerStyle(node.props)}>
          <NodeChildren nodes={middle} path={inner} />
        </div>
        {hasRight ? (
          <SideColumn
            asides={right}
            extra={rightExtra}
            placement={layout.rightAsideExtraPlacement}
            sticky={layout.rightAsideExtraSticky}
            path={inner}
          />
        ) : null}
      </div>
      {layout.footer}
    </div>
  );
}
