import type { LoadedElfInfo } from '../../symbols/types';
import type { AnalysisProvenance, AnalysisSidecar, AnalysisVerification } from './types';

function shortHash(hash: string): string {
  return `${hash.slice(0, 12)}…`;
}

export function verifySidecarCsv(
  sidecar: AnalysisSidecar | null,
  csvSha256: string | null,
): AnalysisVerification {
  if (!sidecar) {
    return {
      state: 'unavailable',
      label: 'No analysis sidecar',
      detail: 'Load the matching .analysis.json to verify the CSV, build and clock.',
    };
  }
  if (!csvSha256) {
    return {
      state: 'unavailable',
      label: 'CSV hash unavailable',
      detail: 'SHA-256 is unavailable in this browser context.',
    };
  }
  const match = csvSha256 === sidecar.csvSha256;
  return {
    state: match ? 'match' : 'mismatch',
    label: match ? 'Sidecar matches CSV' : 'Sidecar CSV mismatch',
    detail:
      `CSV SHA-256 ${shortHash(csvSha256)}; sidecar ${shortHash(sidecar.csvSha256)}. ` +
      (match
        ? 'The CSV is the file that was analysed.'
        : 'The CSV was modified or belongs to a different analysis.'),
  };
}

function unverified(detail: string): AnalysisVerification {
  return { state: 'unavailable', label: 'Report build unverified', detail };
}

// The analysed build, from a scenario report's provenance or a sidecar, against the ELF that
// named the current snapshot.
export function verifyReportElf(
  provenance: Pick<AnalysisProvenance, 'elfSha256'> | null,
  elf: LoadedElfInfo | null,
): AnalysisVerification {
  if (!provenance) return unverified('The selected report has no provenance.');
  if (!elf) return unverified('Load the firmware ELF to compare it with the analysed build.');
  if (!elf.sha256) {
    return unverified(
      'SHA-256 is unavailable in this browser context; the ELF cannot be compared.',
    );
  }
  const match = elf.sha256 === provenance.elfSha256;
  return {
    state: match ? 'match' : 'mismatch',
    label: match ? 'Report ELF matches' : 'Report ELF mismatch',
    detail:
      `${elf.name} SHA-256 ${shortHash(elf.sha256)}; report ${shortHash(provenance.elfSha256)}. ` +
      (match
        ? 'The analysed and loaded ELF files are identical.'
        : 'The estimates describe a different firmware build.'),
  };
}
