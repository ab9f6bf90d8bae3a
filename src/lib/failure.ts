// Text of a failure for logs and error boxes; never carries request payloads.

export function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
