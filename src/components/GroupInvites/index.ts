export { GroupInviteDialog } from './GroupInviteDialog';
export { PublicGroupDialog } from './PublicGroupDialog';
