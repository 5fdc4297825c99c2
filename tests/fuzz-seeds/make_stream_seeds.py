#!/usr/bin/env python3
"""Writes the seeds of the stream fuzzer (fuzz_parse_stream) into parse_stream/.

Each seed shows one shape a real stream takes: frames with good and bad CRCs, unframed slots
and fillers, cut-off frames, sequence gaps and wrap-around, and a magic inside a payload.
Run from this folder: ./make_stream_seeds.py
"""
import struct
import zlib
from pathlib import Path

ENTER, EXIT, SWITCH, EPOCH, DROP, SYNC, SLA_BREACH = 1, 2, 3, 4, 5, 6, 7
ISR_ENTER, ISR_EXIT, SYNC_WAIT, SYNC_ACQUIRED, SYNC_RELEASE = 8, 9, 10, 11, 12
SLEEP_ENTER, SLEEP_EXIT = 13, 14


def event(kind, ctx=0, delta=0, payload=0):
    return struct.pack("<BBHI", kind, ctx, delta, payload)


def frame(seq, events, crc=None):
    body = b"".join(events)
    if crc is None:
        crc = zlib.crc32(body) if events else 0
    return b"STFR" + struct.pack("<HHI", seq, len(events), crc) + body


CALLS = [
    event(SYNC, payload=0x5354524D),
    event(ENTER, 0, 10, 0x08000101),
    event(ISR_ENTER, 0, 3, 17),
    event(ISR_EXIT, 0, 5),
    event(ENTER, 0, 2, 0x08000201),
    event(EXIT, 0, 40),
    event(EXIT, 0, 7),
]
TASKS = [
    event(SWITCH, 2, 1),
    event(SYNC_WAIT, 2, 4, 0x20000010),
    event(SYNC_ACQUIRED, 2, 9, 0x20000010),
    event(SYNC_RELEASE, 2, 3, 0x20000010),
    event(SLEEP_ENTER, 2, 1),
    event(SLEEP_EXIT, 2, 600),
    event(EPOCH, 2, 0, 70000),
    event(SLA_BREACH, 2, 0, 0x08000201),
    event(DROP, 2, 0, 3),
]

SEEDS = {
    "framed-good": frame(0, CALLS) + frame(1, TASKS),
    "framed-bad-crc": frame(0, CALLS) + frame(1, TASKS, crc=0xDEADBEEF),
    "framed-empty": frame(7, []) + frame(8, CALLS[:2]),
    "sequence-gap-and-wrap": frame(65534, CALLS[:3]) + frame(65535, CALLS[3:]) + frame(3, TASKS),
    "cut-off-frame": frame(0, CALLS) + frame(1, TASKS)[:30],
    "count-beyond-data": b"STFR" + struct.pack("<HHI", 0, 4000, 0) + b"".join(CALLS),
    "unframed": b"".join(CALLS + TASKS),
    "unframed-fillers-and-unknown": b"".join(
        [event(0), CALLS[1], event(0), event(15, 1, 2, 3), event(255), CALLS[5], b"\x01\x02\x03"]
    ),
    "mixed": b"".join(CALLS[:2]) + frame(0, CALLS[2:]) + b"".join(TASKS[:3]) + frame(1, TASKS[3:]),
    "magic-in-payload": frame(0, [event(ENTER, 0, 1, 0x52465453), event(EXIT)]) + b"STF",
    "garbage-between-frames": frame(0, CALLS) + b"\x00STF\xffR" + frame(1, TASKS),
}

out = Path(__file__).resolve().parent / "parse_stream"
out.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (out / name).write_bytes(data)
