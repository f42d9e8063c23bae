// SPDX-License-Identifier: GPL-3.0-or-later
// The default reading of each polyphonic character, chosen from use in running text.
// Used by tools/genPinyinDicts.mjs, which moves the chosen reading to the front of the
// character's readings and writes the decisions with their figures to
// data/pinyin/defaults.tsv.
//
// The default is what a character reads when no word of the lexicon and no context rule
// settles it, so it should be the reading that carries most of the character's use.
// Two measures of that use:
//   lexicon   the counts of the multi-character words of jieba's dictionary, each spread
//             over the reading its sources give the character in that word (只是 counts
//             for zhǐ, 一只 for zhī);
//   rime      the per-reading weights of Debian's rime-data-terra-pinyin (LGPL-3), for the
//             traditional form of the character when it has exactly one; its weights follow
//             Taiwan usage (下載 xià zǎi, 和 hàn), so it only confirms, never decides alone.
// Both measure use inside words, and words are what the lexicon settles anyway; the
// default matters for the character standing free (剥花生 bāo although 剥削 bō, 很累 lèi
// although 积累 lěi). So the measures only change a default when they agree clearly:
//   the lexicon gives the new reading at least `minRatio` times the old default's use, and
//   rime, where it applies, gives it at least `rimeShare` over at least `minUseRime`
//   counted uses, or, where rime does not apply, the lexicon alone gives it `soloRatio`
//   times over at least `minUse` uses.
// The hand-chosen readings below outrank both, each with its reason; `kept` lists the
// characters whose free use keeps the old default against the measures.

const minRatio = 2;
const rimeShare = 0.8;
const minUseRime = 500;
const soloRatio = 5;
const minUse = 2000;

// Readings chosen by hand: [character, default, reason].
export const overrides = [
  // The word-bound sā (撒谎, 撒娇, 撒手) is covered by the lexicon; the free verb left over is
  // 'scatter, sprinkle' (撒种子, 撒盐, 撒在地上).
  ['撒', 'sǎ', 'free verb "scatter" (撒种子, 撒盐); sā lives in words the lexicon holds (撒谎, 撒娇)'],
  // rime's 載 weights follow Taiwan (下載 xià zǎi); mainland 载 alone is the verb 'carry' zài.
  ['载', 'zài', 'free verb "carry" (载着客人, 满载); zǎi "record, year" lives in words (记载, 一年半载)'],
  // The sentence-final particle; lā is only the sound word of 啦啦队.
  ['啦', 'la', 'sentence-final particle (下雨啦); lā is the sound word of 啦啦队, which the lexicon holds'],
  // The verb 'spread, pave' alone (铺满了落叶, 铺床); pù is the noun in words (店铺, 床铺).
  ['铺', 'pū', 'free verb "spread, pave" (铺满, 铺路); pù is the shop or bed in words (店铺, 床铺)'],
  // The verb 'cut' alone (切西瓜, 切菜); qiè lives in words (一切, 亲切, 切实).
  ['切', 'qiē', 'free verb "cut" (切西瓜, 切菜); qiè lives in words (一切, 亲切)'],
  // The 1985 审音表 and 现代汉语词典 give shéi; shuí is its variant.
  ['谁', 'shéi', 'the standard reading (审音表 1985, 现代汉语词典); shuí is the variant'],
];

// Old defaults the measures would replace but the character's free use keeps:
// [character, reason].
export const kept = [
  ['剥', 'free verb "peel" is bāo (剥花生, 剥皮); bō lives in words (剥削, 剥夺)'],
  ['薄', 'the free adjective "thin" is báo (很薄, 薄薄的); bó lives in words (薄弱, 单薄)'],
  ['量', 'the free verb "measure" is liáng (量体温, 量一量); liàng lives in words (数量, 力量)'],
  ['累', 'the free adjective "tired" is lèi (我很累); lěi lives in words (积累, 累计)'],
  ['脏', 'the free adjective "dirty" is zāng (衣服脏了); zàng lives in words (心脏, 内脏)'],
];

// chars: Map char -> readings (default first); uses: Map char -> Map reading -> count;
// rime: Map char -> Map reading -> share (0..1) or null when it does not apply.
// Returns { changes, kept, considered }: [{ ch, from, to, lex, rime, why }] for every
// character whose default changes, for those the measures would change but `kept` holds,
// and for those the lexicon alone favours another reading but not clearly enough.
export function chooseDefaults(chars, uses, rime) {
  const fmtShares = (m, readings) => {
    if (!m) return '-';
    const total = [...m.values()].reduce((a, b) => a + b, 0);
    if (!total) return '-';
    return readings
      .filter((r) => m.get(r))
      .map((r) => `${r} ${total > 1.5 ? m.get(r) : (100 * m.get(r)).toFixed(1) + '%'}`)
      .join(', ');
  };
  const changes = [];
  const kept_ = [];
  const considered_ = [];
  const byHand = new Map(overrides.map(([c, r, why]) => [c, { r, why }]));
  const keptByHand = new Map(kept);
  for (const [ch, readings] of chars) {
    if (readings.length < 2) continue;
    const from = readings[0];
    const u = uses.get(ch) || new Map();
    const rm = rime.get(ch) || null;
    let to = from;
    let why = '';
    if (byHand.has(ch)) {
      to = byHand.get(ch).r;
      why = `by hand: ${byHand.get(ch).why}`;
      if (!readings.includes(to)) throw new Error(`override ${ch} ${to}: not one of its readings`);
    } else {
      let best = from;
      for (const r of readings) if ((u.get(r) || 0) > (u.get(best) || 0)) best = r;
      const total = [...u.values()].reduce((a, b) => a + b, 0);
      const bestUse = u.get(best) || 0;
      const fromUse = u.get(from) || 0;
      const clear = rm
        ? bestUse >= minRatio * fromUse && (rm.get(best) || 0) >= rimeShare && total >= minUseRime
        : bestUse >= soloRatio * fromUse && total >= minUse;
      if (best !== from && !clear && !keptByHand.has(ch) && total >= minUseRime && bestUse >= minRatio * fromUse) {
        considered_.push({ ch, from, to: from, lex: fmtShares(u, readings), rime: fmtShares(rm, readings),
                           why: `not clear enough for ${best}` });
      }
      if (best !== from && clear) {
        if (keptByHand.has(ch)) {
          kept_.push({ ch, from, to: from, lex: fmtShares(u, readings), rime: fmtShares(rm, readings),
                       why: `kept by hand: ${keptByHand.get(ch)}` });
        } else {
          to = best;
          why = rm ? 'lexicon and rime agree' : 'lexicon alone, by a wide margin (rime does not apply)';
        }
      }
    }
    if (to !== from) {
      changes.push({ ch, from, to, lex: fmtShares(u, readings), rime: fmtShares(rm, readings), why });
    }
  }
  return { changes, kept: kept_, considered: considered_ };
}

// Counts, for each character, the jieba counts of the words it stands in, by the reading
// it has there. words: Map word -> count; readingOf(word) -> syllables or null.
export function countUses(words, readingOf, isPolyphonic) {
  const uses = new Map();
  for (const [w, count] of words) {
    const chars = [...w];
    if (chars.length < 2 || !count || !chars.some(isPolyphonic)) continue;
    const r = readingOf(w);
    if (!r) continue;
    chars.forEach((c, i) => {
      if (!isPolyphonic(c) || c === '一' || c === '不') return;
      if (!uses.has(c)) uses.set(c, new Map());
      const m = uses.get(c);
      m.set(r[i], (m.get(r[i]) || 0) + count);
    });
  }
  return uses;
}
