#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/pinyin/polyphone.model: the context model for polyphonic characters.

    /usr/bin/python3 tools/make_polyphone_model.py G2PM_DIR CHARS [OUT]

G2PM_DIR holds the published g2pM package files (kakaobrain/g2pM, Apache-2.0:
g2pM/np_ckpt.pkl, char2idx.pkl, class2idx.pkl): a one-layer BiLSTM (64-wide
character embeddings, 32 units a direction) with a two-layer classifier, trained
by its authors on the train split of their CPP polyphone set (Wikipedia
sentences, one labelled polyphonic character each). The weights are taken as
they are; this tool only repacks them into a flat little-endian file the core
reads without Python, so the result is byte-for-byte repeatable.

CHARS is the list of the set's polyphonic characters with the readings its
labels use (POLYPHONIC_CHARS.txt of GitYCC/g2pW, cpp_dataset/, Apache-2.0):
the model is asked only about a character with two or more readings there,
and only chooses among those; a character its training data always labelled
alike has taught it nothing to choose by.

Layout (all integers u32, all weights float32, little-endian):
    "RRPOLY01"
    V E H F C bos eos unk            sizes and the ids of the special tokens
    V code points                    vocabulary, index = id (0 for special tokens)
    C classes                        each: u8 length, ASCII numbered pinyin (ü as u:)
    embedding [V][E]
    forward  W_ih [4H][E], W_hh [4H][H], b_ih [4H], b_hh [4H]    (gates i f g o)
    backward W_ih [4H][E], W_hh [4H][H], b_ih [4H], b_hh [4H]
    hidden   W [F][2H], b [F]
    output   W [C][F], b [C]
    N, then N characters: u32 code point, u8 k, k × u16 class   (the readings to choose among)
    CRC-32 of everything before it
"""
import os
import pickle
import struct
import sys
import zlib

import numpy as np

SPECIAL = {'<PAD>', '<UNK>', '시', '끝'}  # the package's padding, unknown, begin and end tokens


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    src = sys.argv[1]
    out = sys.argv[3] if len(sys.argv) == 4 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'pinyin', 'polyphone.model')
    load = lambda name: pickle.load(open(os.path.join(src, name), 'rb'))
    state = load('np_ckpt.pkl')
    char2idx = load('char2idx.pkl')
    class2idx = load('class2idx.pkl')

    emb = state['embedding.weight']
    V, E = emb.shape
    H = state['lstm.weight_hh_l0'].shape[1]
    F = state['logit_layer.0.weight'].shape[0]
    C = state['logit_layer.2.weight'].shape[0]
    assert len(char2idx) == V and len(class2idx) == C

    vocab = [0] * V
    for ch, i in char2idx.items():
        if ch in SPECIAL:
            continue
        assert len(ch) == 1, ch
        vocab[i] = ord(ch)
    classes = [None] * C
    for name, i in class2idx.items():
        classes[i] = name
    assert all(classes)

    blob = bytearray(b'RRPOLY01')
    blob += struct.pack('<8I', V, E, H, F, C, char2idx['시'], char2idx['끝'], char2idx['<UNK>'])
    blob += struct.pack(f'<{V}I', *vocab)
    for name in classes:
        b = name.encode('ascii')
        blob += struct.pack('<B', len(b)) + b
    order = ['embedding.weight']
    for suffix in ('', '_reverse'):
        order += [f'lstm.weight_ih_l0{suffix}', f'lstm.weight_hh_l0{suffix}',
                  f'lstm.bias_ih_l0{suffix}', f'lstm.bias_hh_l0{suffix}']
    order += ['logit_layer.0.weight', 'logit_layer.0.bias', 'logit_layer.2.weight', 'logit_layer.2.bias']
    for name in order:
        blob += np.ascontiguousarray(state[name], dtype='<f4').tobytes()
    readings = {}
    with open(sys.argv[2], encoding='utf-8') as f:
        for line in f:
            if line.strip():
                ch, reading = line.split()
                readings.setdefault(ch, []).append(class2idx[reading])
    chosen = sorted((ch, sorted(set(r))) for ch, r in readings.items() if len(set(r)) >= 2)
    blob += struct.pack('<I', len(chosen))
    for ch, r in chosen:
        blob += struct.pack('<IB', ord(ch), len(r)) + struct.pack(f'<{len(r)}H', *r)
    blob += struct.pack('<I', zlib.crc32(bytes(blob)) & 0xFFFFFFFF)

    tmp = out + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(blob)
    os.replace(tmp, out)
    print(f'{out}: {len(blob)} bytes; {V} characters, {C} readings, embedding {E}, {H} units a direction; '
          f'{len(chosen)} polyphonic characters')


if __name__ == '__main__':
    main()
