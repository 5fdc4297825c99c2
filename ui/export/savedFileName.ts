// The name a file is saved under, cleaned as the desktop shell cleans a download's suggested
// name (src/shell/download_name.cpp; both sides are tested on tests/fixtures/download_names.json):
// the base name after the last folder separator, every character a file system refuses (control
// characters and <>:"|?*) as "_", without leading blanks or trailing dots and blanks, and
// "download" when nothing usable is left. Saving under the cleaned name lets the status line
// name the file that was really written.
const refusedSigns = '<>:"|?*';

function refused(char: string): boolean {
  const code = char.charCodeAt(0);
  return code < 0x20 || code === 0x7f || refusedSigns.includes(char);
}

export function savedFileName(suggested: string): string {
  const base = suggested.replace(/[/\\]+$/, '').replace(/^.*[/\\]/, '');
  const replaced = Array.from(base, (char) => (refused(char) ? '_' : char)).join('');
  const cleaned = replaced.replace(/^ +/, '').replace(/[. ]+$/, '');
  return cleaned === '' ? 'download' : cleaned;
}
