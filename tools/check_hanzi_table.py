#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks data/hanzi/table.tsv against the radical and structure rules.

  * every radical is on GF 0011-2009's list: one of its 201 main radicals or
    their variant forms (data/hanzi/gf0011_radicals.tsv);
  * a character that is itself a main radical is filed under itself (the
    first rule of GF 0012-2009);
  * a level-1 character is 单一 exactly when GF 0013-2009 lists it as a
    独体字 (data/hanzi/gf0013_duti.tsv).

Needs only the Python standard library and the committed files, so a build
runs it as a test (make_hanzi_table.py runs the same checks before writing).

Usage: check_hanzi_table.py [--table data/hanzi/table.tsv]   (exit 1 on a fault)
"""
import argparse
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "hanzi")

# Radical forms only the bushou font draws are stored at GB18030-2000 Private
# Use code points (⺇ as "A"); the lists give their standard forms.
STORED_FORM = {
    "⺋": "\ue81d", "⺌": "\ue822", "⺗": "\ue823", "龵": "\ue826",
    "⺪": "\ue833", "⺶": "\ue839", "⻊": "\ue848", "龺": "\ue854",
    "⺇": "A",
}
STANDARD_FORM = {v: k for k, v in STORED_FORM.items()}


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                yield line.rstrip("\n").split("\t")


def load_gf0011(path=os.path.join(DATA, "gf0011_radicals.tsv")):
    """(form -> radical number for every main and variant form, the main radicals)."""
    forms, main = {}, []
    for number, radical, variants in data_lines(path):
        main.append(radical)
        for form in [radical] + variants.split():
            forms.setdefault(form, int(number))
    if len(main) != 201:
        raise SystemExit("%s: %d main radicals, expected 201" % (path, len(main)))
    return forms, set(main)


def load_gf0013(path=os.path.join(DATA, "gf0013_duti.tsv")):
    """The 256 独体字 of GF 0013-2009."""
    chars = set("".join(fields[1] for fields in data_lines(path)))
    if len(chars) != 256:
        raise SystemExit("%s: %d characters, expected 256" % (path, len(chars)))
    return chars


def faults(rows, forms, main, duti):
    """rows: (character, structure class, stored radical, level). Returns a
    list of (rule, character, detail) for every row that breaks a rule."""
    out = []
    for ch, zixing, stored, level in rows:
        radical = STANDARD_FORM.get(stored, stored)
        if radical not in forms:
            out.append(("radical not on GF 0011", ch, radical))
        if ch in main and radical != ch:
            out.append(("radical character not filed under itself", ch, radical))
        if level == 1 and (zixing == "单一") != (ch in duti):
            out.append(("单一 against GF 0013", ch, zixing))
    return out


def planted_faults_caught(forms, main, duti):
    """The checks find a fault of each kind in rows the table once held."""
    planted = [("业", "单一", "一", 1), ("二", "单一", "二", 1), ("朝", "左右", "\ue854", 1),
               ("事", "上下", "亅", 1), ("足", "单一", "足", 1), ("禺", "单一", "日", 2)]
    found = faults(planted, forms, main, duti)
    return sorted(ch for _, ch, _ in found) == sorted("业二事足")


def load_table(path):
    return [(ch, zixing, stored, int(level)) for ch, zixing, stored, _, level in data_lines(path)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--table", default=os.path.join(DATA, "table.tsv"))
    args = ap.parse_args()
    forms, main_radicals = load_gf0011()
    duti = load_gf0013()
    if not planted_faults_caught(forms, main_radicals, duti):
        print("the checks miss a planted fault")
        return 1
    found = faults(load_table(args.table), forms, main_radicals, duti)
    for rule, ch, detail in found:
        print("%s: %s (%s)" % (rule, ch, detail))
    print("%s: %d faults" % (args.table, len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
