// Colour contrast as WCAG 2 defines it, for colours as a browser's computed style writes them.

export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

// "rgb(r, g, b)" or "rgba(r, g, b, a)", channels 0 to 255; or "color(srgb r g b / a)", as
// colour mixes are written, channels 0 to 1.
export function parseCssColor(text: string): Rgba {
  const srgb = /^color\(srgb ([^/)]+)(?:\/([^)]+))?\)$/.exec(text.trim());
  const legacy = /^rgba?\(([^)]+)\)$/.exec(text.trim());
  const parts = srgb
    ? [
        ...(srgb[1]?.trim().split(/\s+/) ?? []).map((part) => Number(part) * 255),
        Number(srgb[2] ?? 1),
      ]
    : (legacy?.[1]?.split(',').map((part) => Number(part.trim())) ?? []);
  if (parts.length < 3 || parts.some(Number.isNaN)) throw new Error(`Not a colour: ${text}`);
  const [r = 0, g = 0, b = 0, a = 1] = parts;
  return { r, g, b, a };
}

// A translucent colour laid over an opaque one.
export function overlay(top: Rgba, under: Rgba): Rgba {
  const mix = (t: number, u: number) => t * top.a + u * (1 - top.a);
  return { r: mix(top.r, under.r), g: mix(top.g, under.g), b: mix(top.b, under.b), a: 1 };
}

function luminance({ r, g, b }: Rgba): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// From 1 (no contrast) to 21 (black on white).
export function contrastRatio(text: Rgba, background: Rgba): number {
  const [light, dark] = [luminance(text), luminance(background)].sort((x, y) => y - x);
  return ((light ?? 0) + 0.05) / ((dark ?? 0) + 0.05);
}

// The hue on the colour wheel, 0 to 360 degrees; 0 for a grey.
export function hueDegrees({ r, g, b }: Rgba): number {
  const max = Math.max(r, g, b);
  const span = max - Math.min(r, g, b);
  if (span === 0) return 0;
  const sector =
    max === r
      ? (g - b) / span + (g < b ? 6 : 0)
      : max === g
        ? (b - r) / span + 2
        : (r - g) / span + 4;
  return sector * 60;
}
