import { normalizeCodeAddress } from './address';
import { sortedSymbolMap } from './symbolMap';
import type { SymbolEntry, SymbolMap } from './types';

export const elfIncompleteText = 'ELF32 file is incomplete or unsupported';
export const elfNoSymbolsText = 'ELF contains no supported function symbols';

const elfHeaderSize = 52;
const sectionHeaderSize = 40;
const symbolSize = 16;
const shtSymtab = 2;
const shtNobits = 8;
const sttNotype = 0;
const sttFunc = 2;

// The platform's "ascii" decoder is windows-1252: one character per byte.
const textDecoder = new TextDecoder('ascii');

interface SectionHeader {
  readonly name: number;
  readonly type: number;
  readonly offset: number;
  readonly size: number;
  readonly link: number;
  readonly entsize: number;
}

// The parts of the ELF header that locate the section headers, read in the file's byte order
// at the 32-bit positions whatever the file's class says.
class Elf32View {
  readonly view: DataView;
  readonly little: boolean;
  readonly shoff: number;
  readonly shentsize: number;
  readonly shnum: number;
  readonly shstrndx: number;

  constructor(readonly bytes: Uint8Array) {
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.little = bytes[5] === 1;
    this.shoff = this.u32(32);
    this.shentsize = this.u16(46);
    this.shnum = this.u16(48);
    this.shstrndx = this.u16(50);
  }

  u16(at: number): number {
    return this.view.getUint16(at, this.little);
  }

  u32(at: number): number {
    return this.view.getUint32(at, this.little);
  }

  sectionTableFits(): boolean {
    return (
      this.shnum > 0 &&
      this.shentsize >= sectionHeaderSize &&
      this.shoff + this.shnum * this.shentsize <= this.bytes.length
    );
  }

  section(index: number): SectionHeader {
    const at = this.shoff + index * this.shentsize;
    if (at + sectionHeaderSize > this.bytes.length)
      throw new Error(`ELF section header ${index} lies outside the file`);
    return {
      name: this.u32(at),
      type: this.u32(at + 4),
      offset: this.u32(at + 16),
      size: this.u32(at + 20),
      link: this.u32(at + 24),
      entsize: this.u32(at + 36),
    };
  }

  // A section's bytes, cut at the end of the file.
  contents(section: SectionHeader): Uint8Array {
    const start = Math.min(section.offset, this.bytes.length);
    return this.bytes.subarray(start, Math.min(section.offset + section.size, this.bytes.length));
  }
}

function isElf(bytes: Uint8Array): boolean {
  return (
    bytes.length >= elfHeaderSize &&
    bytes[0] === 0x7f &&
    bytes[1] === 0x45 &&
    bytes[2] === 0x4c &&
    bytes[3] === 0x46
  );
}

// The NUL-terminated text at `offset` of a string table; empty when the offset lies beyond it.
function stringAt(table: Uint8Array, offset: number): string {
  if (offset >= table.length) return '';
  const end = table.indexOf(0, offset);
  return textDecoder.decode(table.subarray(offset, end < 0 ? table.length : end));
}

// Reads the function and label symbols of an ELF symbol table with the 32-bit layouts. Gives
// an empty map when the file's structure does not fit; throws only when the section-name
// table's header lies outside the file.
export function parseElf32SymbolTable(bytes: Uint8Array): SymbolMap {
  const symbols = new Map<number, SymbolEntry>();
  if (!isElf(bytes)) return symbols;
  const elf = new Elf32View(bytes);
  if (!elf.sectionTableFits()) return symbols;

  const names = elf.contents(elf.section(elf.shstrndx));
  const sections = Array.from({ length: elf.shnum }, (_, i) => elf.section(i));
  const symtab = sections.findLast(
    (s) => s.type === shtSymtab || stringAt(names, s.name) === '.symtab',
  );
  if (!symtab || symtab.link >= elf.shnum) return symbols;
  const strings = elf.contents(sections[symtab.link] as SectionHeader);

  const entsize = symtab.entsize || symbolSize;
  const count = Math.floor(symtab.size / entsize);
  for (let i = 0; i < count; i++) {
    const at = symtab.offset + i * entsize;
    if (at + symbolSize > bytes.length) break;
    const nameOffset = elf.u32(at);
    const value = elf.u32(at + 4);
    const size = elf.u32(at + 8);
    const type = (bytes[at + 12] ?? 0) & 0xf;
    if (value === 0 || nameOffset === 0 || (type !== sttFunc && type !== sttNotype)) continue;
    const name = stringAt(strings, nameOffset);
    // "$t", "$d" and the like are Arm mapping symbols, ".L" names local labels.
    if (name === '' || name.startsWith('$') || name.startsWith('.')) continue;
    symbols.set(normalizeCodeAddress(value), size > 0 ? { name, size } : { name });
  }
  return sortedSymbolMap(symbols);
}

// The reader for watched ELF reloads: refuses anything but a complete, well-formed ELF32 file
// with a usable symbol table.
export function parseElf32SymbolsStrict(bytes: Uint8Array): SymbolMap {
  if (!isElf(bytes) || bytes[4] !== 1 || (bytes[5] !== 1 && bytes[5] !== 2))
    throw new Error(elfIncompleteText);
  const elf = new Elf32View(bytes);
  if (!elf.sectionTableFits() || elf.shstrndx >= elf.shnum) throw new Error(elfIncompleteText);
  for (let i = 0; i < elf.shnum; i++) {
    const s = elf.section(i);
    if (s.type !== shtNobits && s.size > 0 && s.offset + s.size > bytes.length)
      throw new Error(elfIncompleteText);
    if (
      s.type === shtSymtab &&
      (s.entsize < symbolSize || s.size % s.entsize !== 0 || s.link >= elf.shnum)
    )
      throw new Error(elfIncompleteText);
  }
  const symbols = parseElf32SymbolTable(bytes);
  if (symbols.size === 0) throw new Error(elfNoSymbolsText);
  return symbols;
}
