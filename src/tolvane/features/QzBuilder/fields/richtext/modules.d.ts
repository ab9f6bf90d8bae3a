// Editor tools published without type declarations.
declare module '@editorjs/simple-image' {
  const Tool: unknown;
  export default Tool;
}
declare module '@editorjs/checklist' {
  const Tool: unknown;
  export default Tool;
}
declare module '@editorjs/link' {
  const Tool: unknown;
  export default Tool;
}
declare module '@editorjs/marker' {
  const Tool: unknown;
  export default Tool;
}
declare module 'editorjs-drag-drop' {
  const DragDrop: unknown;
  export default DragDrop;
}
declare module '@editorjs/embed' {
  const Tool: unknown;
  export default Tool;
}
