#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a small input in the target's own format (see the comment at the top of each
target), chosen to reach one of the paths the fuzzer should start from: kana input with
conversion, the line commands, saves and prompts, long rows, full texts, malformed dictionary
pairs and font files of odd sizes. Run it again after changing a format; the files are
committed.
"""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

# The named keys in the order of machine::named_keys(): byte 80h + index types the key.
NAMES = (["Enter", "Tab", "S-Tab", "Esc", "BS", "Space"] + ["F%d" % i for i in range(1, 11)] +
         ["Left", "Right", "Up", "Down", "PgUp", "PgDn", "Home", "End", "Ins", "Del"] +
         ["C-" + chr(c) for c in range(ord("a"), ord("z") + 1)] +
         ["S-F5", "S-F2", "S-Left", "S-Right", "S-Up", "S-Down", "S-Home", "S-End", "S-PgUp",
          "S-PgDn", "C-Left", "C-Right"])
RAW_KEY = 0xF0
TYPED_AHEAD = 0xF1


def keys(*parts):
    """Key bytes: plain strings type their characters, {Name} a named key."""
    out = bytearray()
    for part in parts:
        if part.startswith("{") and part.endswith("}") and part[1:-1] in NAMES:
            out.append(0x80 + NAMES.index(part[1:-1]))
        elif part == "<ahead>":
            out.append(TYPED_AHEAD)
        else:
            out += part.encode("ascii")
    return bytes(out)


def sjis(text):
    return text.encode("cp932")


def dictionary_pair(lines):
    """jisyo.idx and jisyo.dic for lines (Shift-JIS bytes without LF), grouped as the program
    expects, with an end record."""
    groups = {}
    for line in lines:
        code = (line[0] << 8 | line[1]) if len(line) >= 2 else 0
        groups.setdefault(code, []).append(line + b"\n")
    index, dic = b"", b""
    for code in sorted(groups):
        index += struct.pack("<Hi", code, len(dic))
        dic += b"".join(sorted(groups[code]))
    return index + struct.pack("<Hi", 0, len(dic)), dic


def write(target, name, data):
    directory = os.path.join(ROOT, target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


KANA_SESSION = keys("kanji", "{Space}", "{Space}", "{Up}", "{Enter}", "nihongo", "{Space}",
                    "{Left}", "{Right}", "{Enter}", "kaku", "{Space}", "{Space}", "{Space}",
                    "{Esc}", "{Esc}", "watashi", "{Tab}", "{Enter}", "abc", "{F8}", "xyz",
                    "{F9}", "ka", "{BS}", "{BS}", "kko", "u", "{Space}", "k", "{Esc}")
EDITING = keys("{F10}", "hello world", "{Enter}", "second", "{Tab}", "line", "{Home}",
               "{C-c}", "{Down}", "{C-v}", "{Up}", "{C-d}", "{End}", "{BS}", "{BS}",
               "{C-e}", "{C-t}", "{PgDn}", "{PgUp}", "{Left}", "{Right}", "{C-i}")
PROMPTS = keys("{F10}", "x", "{F2}", "n", "{F2}", "y", "{F4}", "{F4}", "{F1}", "q", "{F3}",
               "{Esc}", "z", "{F2}", "<ahead>", "y", "y", "{F3}", "y", "more", "{F3}", "n")
LONG_ROWS = keys("{F10}", "x" * 100, "{Enter}", "\t" * 12, "{Enter}", "y" * 77, "{Home}",
                 "{Del}", "{End}", "z", "{Home}", "{BS}", "{Down}", "{BS}")
MANY_ROWS = keys("{F10}", *(["{Enter}"] * 40), *(["{Up}"] * 25), "{PgUp}", "{PgDn}",
                 "{PgDn}", "{C-e}", "{C-d}", "{C-d}", "{BS}", "{C-t}")
# One row copied, then inserted until the text is full: the capacity message takes the key
# after each refused insertion.
CAPACITY = keys("{F10}", "x" * 77, "{Home}", "{C-c}", *(["{C-v}"] * 230), "a", "{C-d}", "b")
# Undo and redo of every kind of change, a save between, a redo dropped by a new change.
UNDO = keys("{F10}", "typed", "{Enter}", "{C-z}", "{C-y}", "{BS}", "{Del}", "{C-d}", "{C-z}",
            "{C-z}", "{C-c}", "{C-v}", "{F2}", "y", "{C-z}", "{C-z}", "{C-y}", "{F10}", "kanji",
            "{Space}", "{Enter}", "{C-z}", "x", "{C-y}", *(["{C-z}"] * 12), *(["{C-y}"] * 12))
# Go to a line (one past the end, 0, Esc, Backspace) and the word moves over Japanese and ASCII
# text, with the Shift keys between them.
GO_TO_AND_WORDS = keys("{F10}", "abc def", "{Enter}", "x y", "{C-l}", "1", "{Enter}",
                       "{C-Right}", "{C-Right}", "{C-Right}", "{C-Left}", "{C-l}", "9", "9",
                       "{BS}", "{Enter}", "{C-l}", "0", "{Enter}", "{C-l}", "2", "{Esc}",
                       "{S-Right}", "{S-Left}", "{S-Up}", "{S-Down}", "{S-Home}", "{S-End}",
                       "{S-PgUp}", "{S-PgDn}", "{S-F5}", "{C-e}", "{C-Left}", "{C-Left}")
# A region marked every way, cut, copied, deleted, replaced by typing and pasted, then undone.
REGION = keys("{F10}", "abc", "{Enter}", "def", "{C-t}", "{S-Right}", "{S-Down}", "{C-x}",
              "{C-e}", "{C-v}", "{S-Left}", "{S-Left}", "{C-c}", "{C-v}", "{S-Home}", "{Del}",
              "{S-Up}", "{BS}", "{S-PgDn}", "x", "{S-PgUp}", "{S-End}", "{C-c}", "{C-d}",
              "{C-v}", "{C-z}", "{C-z}", "{C-z}", "{C-y}")
RAW = bytes([RAW_KEY, 0x82, 0x00, RAW_KEY, 0xA4, 0x00, 0xB1, 0xDF, 0x0D, 0x09, 0x1B, 0x7F,
             RAW_KEY, 0x00, 0x52, RAW_KEY, 0x09, 0x17])


def session_seeds():
    # Option byte: bit 0 jotram, bit 1 open the sample text.
    for name, options, body in [
        ("kana_conversion", 0x00, KANA_SESSION),
        ("kana_conversion_ram", 0x01, KANA_SESSION),
        ("editing_new", 0x00, EDITING),
        ("editing_sample", 0x03, EDITING),
        ("prompts", 0x02, PROMPTS),
        ("long_rows", 0x01, LONG_ROWS),
        ("many_rows", 0x03, MANY_ROWS),
        ("capacity", 0x01, CAPACITY),
        ("undo_redo", 0x02, UNDO),
        ("undo_redo_new", 0x01, UNDO),
        ("raw_keys", 0x02, RAW),
        ("go_to_and_words", 0x03, GO_TO_AND_WORDS),
        ("region", 0x03, REGION),
    ]:
        write("session_fuzzer", name, bytes([options]) + body)
    # Option bit 2: the text file's name comes first, as a length byte and the name.
    save_and_end = keys("{F10}", "saved", "{F2}", "y", "{F3}", "y")
    for name, path in [("named_in_directory", b"C:\\NEW\\..\\NOTE.TXT"),
                       ("named_other_drive", b"D:NOTE.TXT"),
                       ("named_invalid", b"C:\\TOO_LONG_NAME.TEXT")]:
        write("session_fuzzer", name, bytes([0x04, len(path)]) + path + save_and_end)


def text_seed(name, text, body=b""):
    write("text_file_fuzzer", name, struct.pack("<H", len(text)) + text + body)


def text_seeds():
    japanese = sjis("日本語のテキスト、二バイト文字。")
    text_seed("empty", b"")
    text_seed("empty_with_keys", b"", EDITING)
    text_seed("crlf_lines", b"one\r\ntwo\r\n\r\nfour\r\n", keys("{Down}", "{C-d}", "x"))
    text_seed("no_final_line_end", b"abc\tdef", keys("{End}", "{Enter}", "{BS}", "{BS}"))
    text_seed("lone_cr_and_lf", b"a\rb\nc\r\r\n\n\x00\xff\x80\xa0\xfd", keys(*(["{Right}"] * 4)))
    text_seed("trailing_lead_byte", b"abc\x82", keys("{C-e}", "{BS}", "{BS}", "x"))
    text_seed("lead_before_cr", b"ab\x82\r\ncd\xe0\r\n", keys("{Down}", "{End}", "{Del}"))
    text_seed("wide_row_edge", japanese[:2] * 39 + b"\r\n" + japanese[:2] * 40,
              keys("{Down}", "{End}", "a", "{C-d}"))
    text_seed("narrow_row_edge", b"x" * 77 + b"\r\n" + b"y" * 78 + b"\r\n" + b"\t" * 10,
              keys("{End}", "z", "{Down}", "{Down}", "{End}", "{BS}"))
    text_seed("kana_text", (japanese + b"\r\n") * 20, KANA_SESSION)
    text_seed("row_limit", b"\r\n" * 1100, keys("{C-e}", "{Up}", "{C-d}", "{PgUp}", "x"))
    text_seed("full", (b"0123456789" * 8 + b"\r\n") * 195 + b"x" * 10,
              keys("{C-e}", "a", "{Esc}", "{BS}", "ab"))
    text_seed("too_long", b"z" * 16001)


def dictionary_seed(name, index, dic, searches=(), session=b""):
    body = b"\xff".join(searches) + b"\x00" + session
    write("dictionary_fuzzer", name,
          struct.pack("<H", len(index)) + index + struct.pack("<H", len(dic)) + dic + body)


def dictionary_seeds():
    lines = [sjis(t) for t in [
        "あ /亜/阿/", "あい /愛/藍/相/", "あk /開/空/明/", "か /蚊/可/課/", "かん /缶/巻/感/",
        "かんじ /漢字/感じ/幹事/", "かんじ /監事/", "かんじる /感じる/", "かk /書/欠/掻/",
        "き /木/気/記/", "きk /聞/効/", "にほん /日本/二本/", "にほんご /日本語/"]]
    lines += [sjis("か") + bytes([0x82, c]) + sjis(" /火/") for c in range(0x9F, 0xF2)]
    index, dic = dictionary_pair(lines)
    searches = [sjis(k) for k in ["かんじ", "かん", "か", "にほんご", "あk", "かんじる", "き"]]
    searches += [sjis("かz"), b"\x82", b"", sjis("ん")]
    dictionary_seed("well_formed", index, dic, searches, KANA_SESSION)
    dictionary_seed("empty_pair", b"", b"", searches, KANA_SESSION)
    dictionary_seed("partial_record", index + b"\x82\xa9\x00", dic, searches)
    # Offsets that go backwards, past the file's end, and negative.
    bad = (struct.pack("<Hi", 0x82A9, 200) + struct.pack("<Hi", 0x82A0, 10) +
           struct.pack("<Hi", 0x82AB, 1 << 30) + struct.pack("<Hi", 0x82C9, -5) +
           struct.pack("<Hi", 0, 40))
    dictionary_seed("bad_offsets", bad, dic, searches, KANA_SESSION)
    # Lines without a blank, without candidates, without a last slash, without a final LF,
    # and one longer than a line buffer.
    odd = [sjis("かん"), sjis("かんじ /"), sjis("かんじ 漢字"), sjis("かんじ /漢字/感じ"),
           sjis("かんじ //"), sjis("かんじ /") + b"\x8a" * 1100 + b"/"]
    index_odd, dic_odd = dictionary_pair(odd)
    dictionary_seed("odd_lines", index_odd, dic_odd[:-1], searches, KANA_SESSION)
    # More records than the index holds.
    many = b"".join(struct.pack("<Hi", 0x8200 + i, i * 4) for i in range(120))
    dictionary_seed("many_records", many, b"\x82\x00 /x/\n" * 120, searches)
    unsorted = sjis("かんじ /漢字/\nかん /缶/\nか /蚊/\n")
    dictionary_seed("unsorted_group", struct.pack("<Hi", 0x82A9, 0) +
                    struct.pack("<Hi", 0, len(unsorted)), unsorted, searches, KANA_SESSION)


def font_seeds():
    write("font_fuzzer", "empty", b"")
    write("font_fuzzer", "one_record", bytes(range(28)))
    write("font_fuzzer", "partial_record", bytes(range(40)))
    write("font_fuzzer", "hundred_records", bytes((i * 37) & 0xFF for i in range(28 * 100)))


def main():
    session_seeds()
    text_seeds()
    dictionary_seeds()
    font_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
