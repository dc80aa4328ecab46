#!/usr/bin/env python3
"""Writes the seed corpora: one small file per meaningful situation. Run from anywhere; files that
the fuzzer added (crash inputs kept with their fix) are left alone.

The link engine's input is a list of steps, each an opcode byte (taken modulo 22) and its arguments:
  0 n b*n  bytes from the unit        1 k s   a well-formed reply: k%3 = 0 poll (byte 4 = k/3),
  2 ms     advance the clock              1 configuration, 2 diagnostics; s seeds its payload
  3 x      advance x*8 ms             4       advance to the next due timer
           (a step advances 1000 ms at most, an input's steps 20 s in all)
  5        read configuration         6       read diagnostics
  7 r v    register r+1 := v          8 s     send a configuration block (seeded)
  9 i      single command 04 60 50 90 70 71 [i%6]
  10 v     store to EEPROM (STAVJ v)  11 s    service record (seeded)
  12 f     emulation active := f&1    13      the port fails          14  the next write fails
  15 x     reopen (refused if x%8==7) 16      close                   17 i poll interval
           [250 0 50 100 500 1000][i%6]  18 start polling   19 stop polling
  20       read the configuration as the end of an emulation does
  21 ms    the port holds what is written for ms (a busy thread), then lets it go on
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


def chunk(*b):
    return [0, len(b), *b]


POLL = lambda code=0: [1, code * 3, 0x40]
CONFIG = lambda seed=0x11: [1, 1, seed]
DIAG = lambda seed=0x22: [1, 2, seed]
WAIT = lambda ms: [2, ms]
WAIT8 = lambda x: [3, x]

engine = {
    "poll_cycle": WAIT(250) + POLL() + WAIT(250) + POLL() + WAIT(250) + chunk(0x02, 1, 2) + WAIT(210) + WAIT(40) + POLL(),
    "read_configuration": WAIT(250) + POLL() + WAIT(50) + [5] + WAIT(20) + CONFIG() + WAIT(250) + POLL(),
    "configuration_in_pieces": [5] + chunk(0x01, *range(1, 12)) + WAIT(150) + chunk(*range(12, 33), 0x03) + WAIT(250),
    "configuration_with_lead_02_refused": [5] + DIAG() + WAIT(250) + POLL(),
    "configuration_never_answered": [5] + WAIT8(125) + [9, 1] + WAIT(250) + POLL(),
    "read_diagnostics": WAIT(250) + [6] + WAIT(30) + DIAG() + WAIT(250) + POLL(),
    "diagnostics_of_33_bytes": [6] + chunk(0x02, *([0x10] * 31), 0x03) + WAIT(199) + WAIT(1) + WAIT(250),
    "register_write": WAIT(250) + [7, 20, 0x77] + WAIT(49) + WAIT(1) + WAIT(250) + POLL(),
    "register_write_while_a_reply_arrives": WAIT(250) + [7, 20, 0x77] + POLL() + WAIT(60) + WAIT(250),
    "send_configuration": WAIT(250) + [8, 0x10] + WAIT(49) + WAIT(1) + WAIT(250) + POLL(),
    "operations_behind_a_second_stage": [8, 1, 5, 7, 0, 0x41, 6] + WAIT(60) + CONFIG() + WAIT(60) + WAIT(60) + DIAG() + WAIT(250),
    "store_to_eeprom": WAIT(250) + [10, 0x45] + WAIT(250) + POLL(),
    "single_commands": [9, 0, 9, 1] + WAIT(250) + [9, 2, 9, 3] + WAIT(100) + [9, 4, 9, 5] + WAIT(250),
    "service_record": WAIT(250) + [11, 0x21] + WAIT8(50) + POLL(),
    "service_record_asked_twice": [11, 1] + WAIT(120) + [11, 2] + WAIT8(60),
    "emulation_ends_with_code_5": [9, 4, 12, 1] + WAIT(250) + POLL(3) + WAIT(250) + POLL(5) + WAIT(10) + CONFIG() + WAIT(250) + POLL(),
    "emulation_ends_with_code_7": [9, 5, 12, 1] + WAIT(250) + POLL(7) + WAIT(30) + CONFIG() + WAIT(250),
    "emulation_end_with_nothing_to_send": [20] + WAIT(50) + WAIT(250) + POLL(),
    "port_fails_during_a_read": WAIT(250) + chunk(0x02, 1, 2) + [7, 20, 5, 13] + WAIT8(125) + [15, 0] + WAIT(250) + POLL(),
    "write_refused": [14] + WAIT(250) + [15, 0] + WAIT(250) + POLL(),
    "close_and_reopen": [16, 5, 15, 0, 5] + CONFIG() + WAIT(250),
    "reopen_refused": [16, 15, 7, 5, 6, 7, 1, 1, 15, 0] + WAIT(250),
    "poll_intervals": [17, 1] + WAIT8(100) + [17, 2, 18] + WAIT8(20) + [19] + WAIT8(20) + [17, 0, 18] + WAIT(250),
    "block_command_held_by_the_port": WAIT(150) + [21, 30, 8, 0x10] + WAIT(30) + WAIT(53) + WAIT(1) + WAIT(250) + POLL(),
    "block_command_held_past_the_second_stage": WAIT(150) + [21, 80, 8, 0x10] + WAIT(54) + WAIT(26) + WAIT(54) + WAIT(250),
    "register_write_behind_a_held_poll": WAIT(249) + [21, 20] + WAIT(1) + [7, 16, 0x80] + WAIT(73) + WAIT(1) + WAIT(250) + POLL(),
    "service_field_held": WAIT(150) + [11, 0x21, 21, 200] + WAIT8(60) + POLL(),
    "held_while_a_reply_arrives": WAIT(250) + [21, 100] + POLL() + [8, 0x33] + WAIT(60) + WAIT(100) + WAIT(250),
    "garbage_on_the_line": chunk(*[(i * 37 + 5) & 0xFF for i in range(40)]) + WAIT(250) + POLL(),
}
for name, steps in engine.items():
    write("link_engine", name, steps)

block = [0x01] + [(0x10 + i) & 0xFF for i in range(32)] + [0x03]
config = {
    "valid": block,
    "valid_with_tail": block + [0xAA] * 6,
    "fresh_block": [0x01] + [0] * 32 + [0x03],
    "short_33": block[:33],
    "empty": [],
    "lead_02": [0x02] + block[1:],
    "trail_00": block[:33] + [0x00],
    "names": list("auto2.cfg/Auto10.cfg/\u0160koda 007.cfg".encode("utf-8")),
    "names_with_leading_zeros": list("a01.cfg/a1.cfg/A001.CFG".encode("utf-8")),
}
for name, data in config.items():
    write("config_file", name, data)

def diag_block(body):
    return [0x02] + body + [0x03]

record = [1, 7, 5, 0x26, 0, 0, 0x84, 0x03, 0, 0x2C, 0x01, 0x00, 5, 3, 7, 4] + [0xFF, 0xFF, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10, 0x20]
diag = {
    "record": diag_block(record),
    "largest_counts": diag_block([0xFF] * 32),
    "zero": diag_block([0] * 32),
    "short_33": diag_block(record)[:33],
    "lead_01": [0x01] + record + [0x03],
    "mileage_300": list(b"300"),
    "mileage_negative": list(b"-5"),
    "mileage_too_large": list(b"2147483648"),
    "mileage_plus": list(b"+7"),
    "mileage_letters": list(b"12a"),
}
for name, data in diag.items():
    write("diag_block", name, data)

# TESTER.INI: a first byte 0x00 reads the rest as a file; 0x01 writes a file from the rest first.
example = open(os.path.join(HERE, "..", "..", "docs", "TESTER.INI.example"), "rb").read()
ini = {
    "example_utf8": b"\x00" + example,
    "example_cp1250": b"\x00" + example.decode("utf-8").encode("cp1250"),
    "example_utf8_bom_crlf": b"\x00\xef\xbb\xbf" + example.replace(b"\n", b"\r\n"),
    "example_utf16": b"\x00\xff\xfe" + example.decode("utf-8").encode("utf-16-le"),
    "interval_hex": b"\x00[Komunikace]\r\nObeznik=0x1F4\r\n",
    "interval_letters": b"\x00[Komunikace]\r\nObeznik=abc\r\n",
    "interval_too_large": b"\x00[komunikace]\r\n  obeznik = 2147483648 \r\nPort=\"COM 3\"\r\n",
    "duplicates_and_no_sections": b"\x00Reg1=x\r\n[REGISTRY]\r\nReg1=first\r\nreg1=second\r\n[registry]\r\nReg2=lost\r\n[Emulace\r\n05=konec\r\n",
    "long_value": b"\x00[Tlacitka]\nTl1=" + b"x" * 2100 + b"\n",
    "written_two_sections": bytes([1, 2, 1, 0, 1, 2, 6, 3, 3, 4, 5, 6, 7, 8, 9, 1, 1, 2, 1, 3, 0, 0, 1, 1, 1]),
    "written_quoted_and_long": bytes([1, 1, 2, 1, 2, 3, 4, 1, 7 * 11 + 1, 5, 1, 2, 3, 4, 5, 6, 7, 2, 2, 0, 1, 1, 0, 1, 0, 1, 3]),
    "written_cp1250": bytes([1, 1, 1, 1, 1, 3, 2, 1, 3, 8, 29, 30, 31, 32, 33, 34, 35, 36, 37, 0, 0, 0, 0, 0, 3]),
}
for name, data in ini.items():
    write("ini_file", name, data)

# Recordings: a first byte 0x00 reads the rest as a file; 0x01 records a session from the rest
# (each step: a pause in ms, a flag for seconds instead, then kind % 4: 0 poll reply tps lambda
# position regime, 1 emulation state, 2 a frame of 1 + n % 40 bytes, 3 thresholds).
HEADER = b"cas_ms,druh,tps,lambda,poloha,tps_V,lambda_V,rezim,emulace,data\n"
recording = {
    "file_whole": b"\x00" + HEADER
    + b"0,prahy,,,,,,,,6=25 17=50 18=100 19=150\n"
    + b"120,odpoved,12,150,40,0.24,0.59,volnobeh,ne,\n"
    + b"130,prikaz,,,,,,,,02 0F 03\n"
    + b"900,emulace,,,,,,,0A,\n",
    "file_last_line_cut": b"\x00" + HEADER + b"120,odpoved,12,150,40,0.24,0.59,volnobeh,ne,\n130,odp",
    "file_no_header": b"\x00120,odpoved,12,150,40,0.24,0.59,volnobeh,ne,\n",
    "file_value_too_large": b"\x00" + HEADER + b"120,odpoved,256,150,40,0.24,0.59,volnobeh,ne,\n",
    "file_nine_columns": b"\x00" + HEADER + b"120,odpoved,12,150,40,0.24,0.59,volnobeh,ne\n",
    "file_bad_frame": b"\x00" + HEADER + b"130,prikaz,,,,,,,,02 0G 03\n",
    "file_unknown_kind": b"\x00" + HEADER + b"130,kafe,,,,,,,,\n",
    "file_huge_time": b"\x00" + HEADER + b"99999999999999999999,odpoved,1,2,3,,,,,\n",
    "file_markers_and_start": b"\x00" + HEADER
    + b"0,zacatek,,,,,,,,2026-12-14 09:30:05\n"
    + b"120,odpoved,12,150,40,0.24,0.59,volnobeh,ne,\n"
    + b"500,znacka,,,,,,,,\"p\xc5\x99ed zm\xc4\x9bnou, \"\"2 bar\"\"\"\n"
    + b"300,znacka,,,,,,,,\"\"\n",
    "file_marker_unquoted": b"\x00" + HEADER + b"500,znacka,,,,,,,,bez uvozovek\n",
    "file_marker_lone_quote": b"\x00" + HEADER + b"500,znacka,,,,,,,,\"a\"b\"\n",
    "file_marker_too_long": b"\x00" + HEADER + b"500,znacka,,,,,,,,\"" + b"x" * 41 + b"\"\n",
    "file_marker_not_utf8": b"\x00" + HEADER + b"500,znacka,,,,,,,,\"\xc3\x28\"\n",
    "file_marker_few_columns": b"\x00" + HEADER + b"500,znacka,,\"x\"\n",
    "file_start_bad_date": b"\x00" + HEADER + b"0,zacatek,,,,,,,,2026-02-30 09:30:05\n",
    # A marker with a comma, a quote and a tab in its note; one with a wide and a control
    # character; a poll and thresholds; the end; two markers added afterwards, one before the first.
    "session_markers": bytes([1, 10, 0, 4, 5, ord('p'), ord(','), ord('"'), 9, 0x20,
                              20, 1, 4, 3, 210, 0x01, ord('a'), 5,
                              0, 0, 0, 12, 150, 40, 1,
                              3, 0, 3, 25, 50, 100, 150,
                              0, 0, 5,
                              50, 4, ord('a'), ord('"'), ord('"'), ord('b'),
                              0, 2, ord(' '), ord('x')]),
    "session_mixed": bytes([1, 10, 0, 0, 12, 150, 40, 1, 50, 0, 1, 0x0A, 5, 1, 2, 2, 0x02, 0x0F, 0x03,
                            0, 0, 3, 25, 50, 100, 150, 255, 1, 0, 255, 255, 255, 4]),
}
for name, data in recording.items():
    write("recording", name, data)
