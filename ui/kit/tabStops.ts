// Which controls inside a container Tab reaches, in document order, and where Tab goes next.
// Modal dialogs walk this list themselves so that focus never leaves them.

const focusable =
  'a[href], button, input, select, textarea, summary, [tabindex], [contenteditable="true"]';

// The controls a dialog gives focus to first: something to type into or to choose.
const fieldOrChoice =
  'input, select, textarea, [role="combobox"], [role="radio"], [role="checkbox"], [aria-pressed]';

function isRendered(element: HTMLElement): boolean {
  if (element.closest('[hidden], [inert]')) return false;
  // Engines that lay nothing out (the unit tests' DOM) lack checkVisibility: all counts as shown.
  return typeof element.checkVisibility !== 'function' || element.checkVisibility();
}

function namedRadio(element: HTMLElement): HTMLInputElement | null {
  return element instanceof HTMLInputElement && element.type === 'radio' && element.name !== ''
    ? element
    : null;
}

export function tabStops(container: Element): HTMLElement[] {
  const reachable = [...container.querySelectorAll<HTMLElement>(focusable)].filter(
    (element) =>
      element.tabIndex >= 0 &&
      !element.matches(':disabled') &&
      !(element instanceof HTMLInputElement && element.type === 'hidden') &&
      isRendered(element),
  );
  // A radio group is one stop, as in the browser's own order: its checked radio, else its first.
  const groupStops = new Map<string, HTMLInputElement>();
  for (const element of reachable) {
    const radio = namedRadio(element);
    if (!radio) continue;
    const stop = groupStops.get(radio.name);
    if (!stop || (radio.checked && !stop.checked)) groupStops.set(radio.name, radio);
  }
  return reachable.filter((element) => {
    const radio = namedRadio(element);
    return !radio || groupStops.get(radio.name) === radio;
  });
}

// The stop after (or before) `from`, wrapping at the ends. From an element that is no stop (the
// page body after a click on plain text, a control that was just disabled) it is the first stop
// that follows (or precedes) it in the document.
export function nextTabStop(
  stops: readonly HTMLElement[],
  from: Element | null,
  backwards: boolean,
): HTMLElement | undefined {
  const count = stops.length;
  const index = from instanceof HTMLElement ? stops.indexOf(from) : -1;
  if (index >= 0) return stops[(index + (backwards ? count - 1 : 1)) % count];
  const follows = (stop: HTMLElement) =>
    from !== null && (from.compareDocumentPosition(stop) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  return backwards
    ? (stops.findLast((stop) => !follows(stop)) ?? stops.at(-1))
    : (stops.find(follows) ?? stops[0]);
}

// The first field or choice; without one, the dialog's close button, else its first stop.
export function initialFocusTarget(
  container: Element,
  closeButton: HTMLElement | null,
): HTMLElement | undefined {
  const stops = tabStops(container);
  return stops.find((stop) => stop.matches(fieldOrChoice)) ?? closeButton ?? stops[0];
}
