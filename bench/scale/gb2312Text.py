#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints N characters of GB2312 level 1 in code order, cycling when N is
larger than the 3755 there are: the text of the big character sheets the
scale benchmarks write. Usage: gb2312Text.py N"""
import sys

n = int(sys.argv[1])
chars = []
for hi in range(0xB0, 0xD8):
    for lo in range(0xA1, 0xFF):
        try:
            chars.append(bytes([hi, lo]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
sys.stdout.write("".join(chars[i % len(chars)] for i in range(n)))
