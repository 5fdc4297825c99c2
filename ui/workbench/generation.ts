// A counter of operations that replace one kind of data. An operation takes a ticket before
// its first wait and, after each wait, goes on only while its ticket is still the newest.
export class Generation {
  private value = 0;

  advance(): number {
    this.value += 1;
    return this.value;
  }

  current(): number {
    return this.value;
  }

  isCurrent(ticket: number): boolean {
    return ticket === this.value;
  }
}
