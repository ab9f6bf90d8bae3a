// The bot mode of one dialog and the handled request that can keep the bot quiet.
//
//   settings/bot/mode            {session_id, mode}  -> bot_runtime; while chat.bot_handled is set, "answer" stays
//                                                       off with off_reason "human_handling"
//   crmConversationWorkflow      {session_id}        -> workflow {revision, assignee_user_id}, conversation
//   crmConversationWorkflowSave  {session_id, state, ...} -> workflow; state "resolved" ends the handling
import { envelope, failure } from './http.mjs';

export function botModeMethods(chatOf) {
  const chatOrFail = (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) failure(ctx.res, 'Чат не найден', 'chat_not_found');
    return chat;
  };
  return {
    'settings/bot/mode': (ctx, body) => {
      const chat = chatOrFail(ctx, body);
      if (!chat) return;
      const runtime = { ...(chat.bot_runtime ?? {}), session_id: chat.session_id };
      if (body.mode === 'answer' && chat.bot_handled) {
        runtime.effective_mode = 'off';
        runtime.off_reason = 'human_handling';
      } else {
        runtime.effective_mode = String(body.mode ?? '');
        delete runtime.off_reason;
      }
      chat.bot_runtime = runtime;
      envelope(ctx.res, { bot_runtime: runtime });
    },
    crmConversationWorkflow: (ctx, body) => {
      const chat = chatOrFail(ctx, body);
      if (!chat) return;
      envelope(ctx.res, {
        workflow: { revision: chat.workflow_revision ?? 1, assignee_user_id: 7, state: 'in_progress' },
        conversation: { latest_customer_message_id: 45 },
      });
    },
    crmConversationWorkflowSave: (ctx, body) => {
      const chat = chatOrFail(ctx, body);
      if (!chat) return;
      if (body.state === 'resolved') chat.bot_handled = false;
      chat.workflow_revision = (chat.workflow_revision ?? 1) + 1;
      envelope(ctx.res, { workflow: { revision: chat.workflow_revision, state: body.state } });
    },
  };
}
