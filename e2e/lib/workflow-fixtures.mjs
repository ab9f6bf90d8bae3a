// The conversation workflow record the "Диалог" panel's browser test and screenshots seed the fake with.
export function workflowRecord(revision, note, extra = {}) {
  return {
    configured: true,
    workflow: { state: 'open', assigneeUserId: 7, note, revision, anchorCustomerMessageId: 1, autoReopened: false },
    nextAction: null,
    assignees: [
      { id: 7, label: 'Анна Смирнова' },
      { id: 8, label: 'Борис Котов' },
    ],
    outcome: null,
    outcomes: [{ code: 'resolved', label: 'Вопрос решён', suppressesFollowUp: true }],
    states: [
      { code: 'open', label: 'В работе' },
      { code: 'waiting_internal', label: 'Ждём своих' },
      { code: 'resolved', label: 'Решён' },
    ],
    conversation: { latestCustomerMessageId: 12 },
    ...extra,
  };
}
