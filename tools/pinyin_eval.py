#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Scores a pinyin converter on the development set, per error class.

    tools/pinyin_eval.py [--set tests/data/pinyin_dev.tsv] [--all] [--errors] BACKEND

BACKEND is one of
    --cli build/bin/rariro-cli [--style 本音|课文]   this program (`rariro-cli pinyin`)
    --pinyin-pro DIR        npm pinyin-pro installed under DIR (DIR/node_modules/pinyin-pro)
    --pypinyin DIR          a checkout of python-pinyin (the directory holding pypinyin/)

Only Chinese characters are scored. 一 and 不 are left out unless --all, since
their tone changes depend on the convention. A sentence counts as right when
every scored character is right. --errors lists the wrong sentences.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import unicodedata
from collections import OrderedDict

HAN = re.compile(r'[\u3400-\u4dbf\u4e00-\u9fff\U00020000-\U0002ffff]')


def nfc(s):
    return unicodedata.normalize('NFC', s)


def load_set(path):
    rows = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cls, text, gold = line.split('\t')
            tokens = [nfc(t) for t in gold.split(' ')]
            hans = [c for c in text if HAN.match(c)]
            if len(tokens) != len(hans):
                sys.exit(f'{path}:{n}: {len(hans)} characters but {len(tokens)} syllables')
            rows.append((cls, text, ['' if t == '-' else t for t in tokens]))
    return rows


def run_cli(cli, style, texts):
    out = []
    for t in texts:
        args = [cli, 'pinyin'] + (['--pinyin-style', style] if style else []) + [t]
        r = subprocess.run(args, capture_output=True, text=True, check=True)
        toks = r.stdout.rstrip('\n').split(' ')
        chars = list(t)
        if len(toks) != len(chars):  # a converter that does not keep one token per character
            toks = (toks + [''] * len(chars))[:len(chars)]
        out.append([nfc(x) for x, c in zip(toks, chars) if HAN.match(c)])
    return out


def run_pinyin_pro(root, texts):
    script = """
const { pinyin } = require(process.argv[1]);
const texts = JSON.parse(require('fs').readFileSync(0, 'utf8'));
console.log(JSON.stringify(texts.map((t) => pinyin(t, { type: 'all' }).map((x) => [x.origin, x.pinyin]))));
"""
    mod = os.path.join(root, 'node_modules', 'pinyin-pro')
    r = subprocess.run(['node', '-e', script, mod], input=json.dumps(texts), capture_output=True,
                       text=True, check=True)
    res = []
    for items in json.loads(r.stdout):
        res.append([nfc(p) for o, p in items if HAN.match(o)])
    return res


def run_pypinyin(root, texts):
    sys.path.insert(0, root)
    from pypinyin import Style, lazy_pinyin
    res = []
    for t in texts:
        toks = lazy_pinyin(t, style=Style.TONE, errors=lambda x: ['?' for _ in x])
        res.append([nfc(p) for p, c in zip(toks, t) if HAN.match(c)])
    return res


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--set', default=os.path.join(os.path.dirname(__file__), '..', 'tests', 'data',
                                                  'pinyin_dev.tsv'))
    ap.add_argument('--all', action='store_true', help='score 一 and 不 too')
    ap.add_argument('--errors', action='store_true', help='list the wrong sentences')
    ap.add_argument('--cli')
    ap.add_argument('--style')
    ap.add_argument('--pinyin-pro')
    ap.add_argument('--pypinyin')
    a = ap.parse_args()
    rows = load_set(a.set)
    texts = [t for _, t, _ in rows]
    if a.cli:
        got = run_cli(a.cli, a.style, texts)
    elif a.pinyin_pro:
        got = run_pinyin_pro(a.pinyin_pro, texts)
    elif a.pypinyin:
        got = run_pypinyin(a.pypinyin, texts)
    else:
        ap.error('name a backend')

    stats = OrderedDict()
    total = [0, 0, 0, 0]
    for (cls, text, gold), mine in zip(rows, got):
        hans = [c for c in text if HAN.match(c)]
        mine = (mine + [''] * len(gold))[:len(gold)]
        s = stats.setdefault(cls, [0, 0, 0, 0])
        wrong = []
        for c, g, m in zip(hans, gold, mine):
            if not a.all and c in '一不':
                continue
            s[1] += 1
            if g == m:
                s[0] += 1
            else:
                wrong.append(f'{c}:{m or "∅"}≠{g or "∅"}')
        s[3] += 1
        s[2] += not wrong
        if wrong and a.errors:
            print(f'  [{cls}] {text}  ' + ' '.join(wrong))
    print(f'{"class":10} {"syllables":>18} {"sentences":>16}')
    for cls, s in stats.items():
        for i in range(4):
            total[i] += s[i]
        print(f'{cls:10} {s[0]:5}/{s[1]:<5} {100*s[0]/s[1]:5.1f}%  {s[2]:4}/{s[3]:<4} {100*s[2]/s[3]:5.1f}%')
    print(f'{"all":10} {total[0]:5}/{total[1]:<5} {100*total[0]/total[1]:5.1f}%  '
          f'{total[2]:4}/{total[3]:<4} {100*total[2]/total[3]:5.1f}%')


if __name__ == '__main__':
    main()
