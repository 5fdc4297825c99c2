// The name a file is saved under, cleaned as the desktop shell cleans a download's suggested
// name (src/shell/download_name.cpp; both sides are tested on tests/fixtures/download_names.json):
// the base name after the last folder separator, every character a file system refuses (control
// characters and <>:"|?*) as "_", cut to 240 bytes of UTF-8 in its stem (before the first dot
// after the start), without leading blanks or trailing dots and blanks, and "download" when
// nothing usable is left. Saving under the cleaned name lets the status line
// name the file that was really written.
const refusedSigns = '<>:"|?*';

function refused(char: string): boolean {
  const code = char.charCodeAt(0);
  return code < 0x20 || code === 0x7f || refusedSigns.includes(char);
}

// File systems take names of up to 255 bytes; the shell's " (9999)" for a taken name must fit too.
const maxNameBytes = 240;
const utf8 = new TextEncoder();

// The longest start of `text` of whole characters within `bytes` of UTF-8.
function utf8Prefix(text: string, bytes: number): string {
  let kept = '';
  let used = 0;
  for (const char of text) {
    used += utf8.encode(char).length;
    if (used > bytes) break;
    kept += char;
  }
  return kept;
}

// A name within the cap: its stem shortened, the extension kept whole unless it alone is too long.
function capped(name: string): string {
  if (utf8.encode(name).length <= maxNameBytes) return name;
  const dot = name.indexOf('.', 1);
  const extension = dot < 0 ? '' : name.slice(dot);
  const extensionBytes = utf8.encode(extension).length;
  if (extensionBytes >= maxNameBytes) return utf8Prefix(name, maxNameBytes);
  return (
    utf8Prefix(name.slice(0, dot < 0 ? name.length : dot), maxNameBytes - extensionBytes) +
    extension
  );
}

export function savedFileName(suggested: string): string {
  const base = suggested.replace(/[/\\]+$/, '').replace(/^.*[/\\]/, '');
  const replaced = Array.from(base, (char) => (refused(char) ? '_' : char)).join('');
  const cleaned = capped(replaced)
    .replace(/^ +/, '')
    .replace(/[. ]+$/, '');
  return cleaned === '' ? 'download' : cleaned;
}
