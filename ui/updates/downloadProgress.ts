export interface DownloadProgress {
  downloaded: number;
  total: number;
}

const mebibytes = (bytes: number) => (bytes / 1_048_576).toFixed(1);

// "Downloading payload..."'s amount: "1.5 / 12.0 MB"; the total reads 0.0 while unknown.
export function downloadAmountText({ downloaded, total }: DownloadProgress): string {
  return `${mebibytes(downloaded)} / ${mebibytes(total)} MB`;
}

// The bar's filled share, 0 to 100; empty while the total is unknown.
export function downloadPercent({ downloaded, total }: DownloadProgress): number {
  return total > 0 ? Math.min(100, (downloaded / total) * 100) : 0;
}
