#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints C++ string literals holding the Shift-JIS (CP932) bytes of the UTF-8 texts given.

The program's messages are Shift-JIS; writing them as escapes by hand invites mistakes, so they
are generated with this and pasted with the text as a comment above them.
Usage: sjis_literal.py NAME=TEXT ...
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def literal(text):
    out, after_escape = "", False
    for ch in text:
        code = ch.encode("cp932")
        if len(code) == 1 and 0x20 <= code[0] < 0x7F and ch not in '"\\':
            # A hex digit right after an escape would extend it: close and reopen the literal.
            if after_escape and ch in HEX:
                out += '" "'
            out += ch
            after_escape = False
        else:
            out += "".join("\\x%02X" % b for b in code)
            after_escape = True
    return '"' + out + '"'


for arg in sys.argv[1:]:
    name, text = arg.split("=", 1)
    print(f"// {text}\ninline constexpr std::string_view {name} = {literal(text)};")
