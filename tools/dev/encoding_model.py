#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the table of src/machine/host/encoding_guess.cpp: how likely each class of character is
after each other class in the texts people keep, in sixteenths of a bit, with the spread of a
class over its characters counted in.

A file that reads as both UTF-8 and Shift-JIS is taken as the encoding under which its
characters are the likelier text. The classes follow the rows of JIS X 0208 (kana, symbols,
first- and second-level kanji, the vendors' extensions), the half-width kana of JIS X 0201
(small vowels and small ya/yu/yo apart), ASCII, and for UTF-8 what code page 932 lacks: Latin
letters, other CJK ideographs, anything else.

The counts come from Japanese prose (HTML pages), Japanese words (an SKK dictionary, alone and
in ASCII settings), European text with accents (manual pages in a dozen languages) and
half-width katakana (katakana words of the prose, converted). Half of each is used; the other
half is the check: every text whose UTF-8 form is valid Shift-JIS must come out UTF-8, and
every one whose Shift-JIS form is valid UTF-8 must come out Shift-JIS.

  tools/dev/encoding_model.py --prose DIR --words SKK-JISYO.L --manuals /usr/share/man
"""

import argparse
import collections
import glob
import gzip
import html
import math
import random
import re
import unicodedata

# Class, and how many characters it spreads over.
CLASSES = [
    ("space", 4), ("digit", 10), ("upper", 26), ("lower", 26), ("punct", 32), ("half", 54), ("half_vowel", 5),
    ("half_small", 4), ("symbol", 180), ("full_alnum", 62), ("hiragana", 83),
    ("katakana", 86), ("greek", 140), ("extension", 760), ("kanji1", 2965), ("kanji2", 3390),
    ("latin", 600), ("other_cjk", 70000), ("other", 100000),
]
NAMES = [name for name, _ in CLASSES]


def class_of_code(code):
    if code < 0x80:
        if code in (0x20, 0x09, 0x0A, 0x0D):
            return "space"
        c = chr(code)
        return ("digit" if c.isdigit() else "upper" if c.isupper() else "lower" if c.islower()
                else "punct")
    if 0xA7 <= code <= 0xAB:
        return "half_vowel"
    if 0xAC <= code <= 0xAF:
        return "half_small"
    if 0xA1 <= code <= 0xDF:
        return "half"
    for last, name in ((0x81FC, "symbol"), (0x829A, "full_alnum"), (0x82F1, "hiragana"),
                       (0x8396, "katakana"), (0x84BE, "greek")):
        if code <= last:
            return name
    if 0x889F <= code <= 0x9872:
        return "kanji1"
    if 0x989F <= code <= 0xEAA4:
        return "kanji2"
    return "extension"


def class_of(ch):
    try:
        b = ch.encode("cp932")
    except UnicodeEncodeError:
        o = ord(ch)
        if 0x80 <= o < 0x370:
            return "latin"
        if 0x3400 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF or o >= 0x20000:
            return "other_cjk"
        return "other"
    return class_of_code(b[0] if len(b) == 1 else b[0] << 8 | b[1])


def texts(args):
    random.seed(22)
    prose = []
    for path in sorted(glob.glob(args.prose + "/**/*.html", recursive=True))[:400]:
        t = open(path, encoding="utf-8", errors="ignore").read()
        t = html.unescape(re.sub(r"<[^>]+>", "", re.sub(r"<script.*?</script>", "", t, flags=re.S)))
        prose += [l.strip() + "\n" for l in t.split("\n") if re.search(r"[\u3040-\u9fff]", l)]
    words = []
    for line in open(args.words, encoding="euc-jp", errors="ignore"):
        if line.startswith(";") or " /" not in line:
            continue
        for w in line.split(" /", 1)[1].strip().strip("/").split("/"):
            w = w.split(";")[0]
            if w and re.fullmatch(r"[\u4e00-\u9fff]+", w):
                words.append(w)
    random.shuffle(words)
    settings = ["{}\n", "x = {}\n", "value {} = 1\n", "{}、\n", "{} \n"]
    words = [w + "\n" for w in words[:40000]] + [
        random.choice(settings).format(w) for w in words[40000:80000]]
    europe = []
    for lang in ["de", "fr", "es", "pt", "it", "pl", "cs", "sv", "tr", "ru", "hu"]:
        for path in sorted(glob.glob(f"{args.manuals}/{lang}/man1/*.gz"))[:40]:
            try:
                t = gzip.open(path).read().decode("utf-8")
            except (OSError, UnicodeDecodeError):
                continue
            europe += [l.strip() + "\n" for l in t.split("\n")
                       if not l.startswith(".") and re.search(r"[^\x00-\x7f]", l)]
    half = {}
    for b in range(0xA1, 0xE0):
        h = bytes([b]).decode("cp932")
        half[unicodedata.normalize("NFKC", h)] = h
    half_words = []
    for w in re.findall(r"[\u30a0-\u30ff]+", " ".join(prose)):
        parts = [unicodedata.normalize("NFD", ch) for ch in w]
        if all(c in half or c in "\u3099\u309a" for p in parts for c in p):
            half_words.append("".join(half.get(c, {"\u3099": "ﾞ", "\u309a": "ﾟ"}.get(c, ""))
                                      for p in parts for c in p))
    halfwidth = [" ".join(random.sample(half_words, 3)) + "\n" for _ in range(3000)]
    kinds = [prose, words, europe, halfwidth]
    for kind in kinds:
        random.shuffle(kind)
    return [t for kind in kinds for t in kind[::2]], [t for kind in kinds for t in kind[1::2]]


def table_of(train):
    after = collections.Counter()
    pairs = collections.Counter()
    for t in train:
        c = ["space"] + [class_of(ch) for ch in t]
        for a, b in zip(c, c[1:]):
            pairs[a, b] += 1
            after[a] += 1
    sizes = dict(CLASSES)
    return {(a, b): math.log2((pairs[a, b] + 0.5) / (after[a] + 0.5 * len(NAMES))) -
            math.log2(sizes[b]) for a in NAMES for b in NAMES}


def score(text, table):
    c = ["space"] + [class_of(ch) for ch in text]
    return sum(round(16 * table[a, b]) for a, b in zip(c, c[1:]))


def reading(data, encoding):
    try:
        text = data.decode(encoding)
    except UnicodeDecodeError:
        return None
    if encoding == "cp932" and any(0xE000 <= ord(c) <= 0xF8FF or ord(c) == 0x80 for c in text):
        return None
    return text


def margins(table, held_out):
    """How much likelier the Shift-JIS reading is than the UTF-8 one, for the held-out texts
    whose Shift-JIS form is valid UTF-8 (which must come out Shift-JIS) and those whose UTF-8
    form is valid Shift-JIS (which must come out UTF-8)."""
    shift_jis, utf8 = [], []
    for t in held_out:
        s = reading(t.encode("utf-8"), "cp932")
        if s is not None and s != t:
            utf8.append(score(s, table) - score(t, table))
        try:
            j = t.encode("cp932")
        except UnicodeEncodeError:
            continue
        u = reading(j, "utf-8")
        if u is not None and u != t:
            shift_jis.append(score(t, table) - score(u, table))
    return shift_jis, utf8


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prose", required=True)
    parser.add_argument("--words", required=True)
    parser.add_argument("--manuals", required=True)
    args = parser.parse_args()
    train, held_out = texts(args)
    table = table_of(train)
    shift_jis, utf8 = margins(table, held_out)
    # The likelier reading wins, a tie going to UTF-8.
    wrong = sum(m <= 0 for m in shift_jis) + sum(m > 0 for m in utf8)
    print(f"// {len(shift_jis)} held-out Shift-JIS texts valid as UTF-8, from {min(shift_jis)} up;")
    print(f"// {len(utf8)} UTF-8 texts valid as Shift-JIS, up to {max(utf8)}: {wrong} taken wrong.")
    for a in NAMES:
        row = ", ".join(f"{round(16 * table[a, b])}" for b in NAMES)
        print(f"    {{{row}}},  // after {a}")


if __name__ == "__main__":
    main()
