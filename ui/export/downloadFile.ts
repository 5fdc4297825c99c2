// Saves text or bytes as a file through the webview's download handling: a temporary link to an
// object URL, activated once. The desktop shell keeps only the base name of the suggested name.
export function downloadFile(
  fileName: string,
  content: string | Uint8Array,
  mimeType: string,
): void {
  const blob = new Blob([content as BlobPart], { type: mimeType });
  const url = URL.createObjectURL(blob);
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.style.display = 'none';
    document.body.append(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(url);
  }
}
