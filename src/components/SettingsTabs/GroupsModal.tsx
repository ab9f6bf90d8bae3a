// The groups window: my groups, a new group, groups of outside channels, and who may create groups.
import { useState } from 'react';
import { ExternalGroups } from './ExternalGroups';
import { CreateGroup, GroupRights, MyGroups } from './GroupsSections';
import { SettingsTabsModal } from './SettingsTabsModal';
import type { SettingsTabSection } from './tabsModel';
import { GROUPS_TEXTS as T } from './texts';

export interface GroupsModalProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onOpenSession: (sessionId: string) => void;
}

export function GroupsModal({ open, onOpenChange, onOpenSession }: GroupsModalProps) {
  const [busy, setBusy] = useState(false);
  const [tab, setTab] = useState('my');
  const openSession = (sessionId: string) => {
    if (sessionId) onOpenSession(sessionId);
    onOpenChange(false);
  };
  const sections: SettingsTabSection[] = [
    { id: 'my', title: T.my, content: <MyGroups onOpen={openSession} /> },
    { id: 'create', title: T.create, content: <CreateGroup onCreated={openSession} onBusy={setBusy} /> },
    {
      id: 'external',
      title: T.external,
      description: T.externalHint,
      content: <ExternalGroups onOpen={openSession} />,
    },
    {
      id: 'rights',
      title: T.rights,
      content: <GroupRights onBusy={setBusy} />,
      searchItems: [{ id: 'group-create-policy', label: T.rightsItem, anchorId: 'group-create-policy' }],
    },
  ];
  return (
    <SettingsTabsModal
      open={open}
      onOpenChange={onOpenChange}
      title={T.title}
      sections={sections}
      value={tab}
      onValueChange={setTab}
      busy={busy}
    />
  );
}
