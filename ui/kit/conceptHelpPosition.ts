// Where a help popover sits: under its button, kept inside the viewport with an 8 px margin.
export function conceptHelpWidth(viewportWidth: number): number {
  return Math.min(320, 0.75 * viewportWidth);
}

export function conceptHelpPosition(
  box: { left: number; bottom: number },
  viewportWidth: number,
): { left: number; top: number } {
  return {
    left: Math.max(8, Math.min(box.left, viewportWidth - conceptHelpWidth(viewportWidth) - 8)),
    top: box.bottom + 4,
  };
}
