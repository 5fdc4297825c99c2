import type { Page } from 'playwright-core';

import { contrastRatio, overlay, parseCssColor, type Rgba } from './contrast';

// One piece of text on screen, as Chromium computes its style.
export interface TextLook {
  text: string;
  // The element's tag and classes, and its parent's: enough to find the rule that paints it.
  where: string;
  color: string;
  // The background colours from the element out to the page's root, innermost first.
  backgrounds: string[];
  // The product of the opacities from the element out to the root.
  opacity: number;
  fontSizePx: number;
  fontWeight: number;
  // Whether the text sits in a table row that is selected, or under the mouse.
  row: 'selected' | 'hovered' | null;
}

// Runs in the page: every visible text node's element under `root`, and every empty field's
// placeholder there. Disabled controls and entries, and inert content (the warm-up sample), are
// left out: the first two are dimmed on purpose, no one reads the last.
function lookAtTexts({
  rowSelector,
  rootSelector,
}: {
  rowSelector: string;
  rootSelector: string;
}): TextLook[] {
  const root = document.querySelector(rootSelector) ?? document.body;
  const describe = (element: Element) =>
    [element, element.parentElement]
      .filter((e): e is Element => e !== null)
      .map((e) => [e.tagName.toLowerCase(), ...e.classList].join('.'))
      .join(' < ');
  const rowOf = (element: Element): TextLook['row'] => {
    const row = element.closest(rowSelector);
    if (row && /--selected\b/.test(row.className)) return 'selected';
    return row?.matches(':hover') ? 'hovered' : null;
  };
  const look = (element: Element, text: string, style: CSSStyleDeclaration): TextLook => {
    const backgrounds: string[] = [];
    let opacity = 1;
    for (let at: Element | null = element; at; at = at.parentElement) {
      const around = getComputedStyle(at);
      backgrounds.push(around.backgroundColor);
      opacity *= Number(around.opacity);
    }
    return {
      text: text.trim().slice(0, 40),
      where: describe(element),
      color: style.color,
      backgrounds,
      opacity,
      fontSizePx: parseFloat(style.fontSize),
      fontWeight: Number(style.fontWeight),
      row: rowOf(element),
    };
  };
  const shown = (element: Element) => {
    const box = element.getBoundingClientRect();
    return (
      box.width > 0 &&
      box.height > 0 &&
      getComputedStyle(element).visibility === 'visible' &&
      !element.closest('[inert], :disabled, [aria-disabled="true"], option, script, style')
    );
  };

  const looks: TextLook[] = [];
  const seen = new Set<Element>();
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!element || seen.has(element) || !node.textContent?.trim()) continue;
    seen.add(element);
    if (shown(element)) looks.push(look(element, node.textContent, getComputedStyle(element)));
  }
  for (const field of root.querySelectorAll<HTMLInputElement>('input[placeholder]')) {
    if (field.value === '' && field.placeholder.trim() && shown(field))
      looks.push(look(field, field.placeholder, getComputedStyle(field, '::placeholder')));
  }
  return looks;
}

// The texts under the element `rootSelector` finds (the whole page when it finds none), marking
// those in a row that `rowSelector` matches as selected or hovered.
export function textLooks(
  page: Page,
  rowSelector: string,
  rootSelector = 'body',
): Promise<TextLook[]> {
  return page.evaluate(lookAtTexts, { rowSelector, rootSelector });
}

// The colour behind a text: every layer laid over the ones around it, on a white canvas.
function paintedBehind(backgrounds: string[]): Rgba {
  return backgrounds.reduceRight((under, layer) => overlay(parseCssColor(layer), under), {
    r: 255,
    g: 255,
    b: 255,
    a: 1,
  });
}

// The contrast a reader sees: a translucent text, or one inside a translucent element, is mixed
// with what is behind it first.
export function seenContrast({ color, backgrounds, opacity }: TextLook): number {
  const behind = paintedBehind(backgrounds);
  const text = parseCssColor(color);
  return contrastRatio(overlay({ ...text, a: text.a * opacity }, behind), behind);
}

// WCAG's large text: 24 px, or 18.66 px and bold, needs 3:1; any other text 4.5:1.
export function neededContrast({ fontSizePx, fontWeight }: TextLook): number {
  return fontSizePx >= 24 || (fontSizePx >= 18.66 && fontWeight >= 700) ? 3 : 4.5;
}
