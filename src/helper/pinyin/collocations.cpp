// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/collocations.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "helper/pinyin/tableLists.h"
#include "helper/utf8.h"

namespace rariro {
namespace {

// One reading of a verb and the company that calls for it. `before` and
// `after` list the words (separated by spaces) one of which must stand right
// before or right after the verb; an empty list asks nothing. A word ending
// in $ must also end its clause there (想吐$: no object follows). `notAfter`
// lists what may not follow the verb (看孩子们 is watching them play).
struct Collocation {
    const char* verb;
    const char* reading;
    const char* before;
    const char* after;
    const char* notAfter;
    const char* reason;
};

// For one place the first row that fits wins, so a narrow row stands before
// the broad one for the same verb.
const Collocation kCollocations[] = {
    // ---- carrying, tying, guarding ----
    {"背", "bēi", "", "起书包 上书包 好书包 起背包 上背包 好背包 书包 背包 起孩子 起他 起她 起我 起你", "",
     "carrying on the back (背起书包, 背上背包, 背好书包); bèi is the back itself, reciting (背课文)"},
    {"系", "jì", "", "鞋带 红领巾 领带 围巾 扣子 安全带 蝴蝶结 好 上 紧 着 了一个", "",
     "tying (系鞋带, 系红领巾, 系好); xì is 'relate' and the department"},
    {"看", "kān", "家 帮 帮着 帮忙 负责 替", "孩子 小孩 弟弟 妹妹", "们",
     "minding someone (在家看孩子, 帮妈妈看弟弟); watching children play (看孩子们跳舞) is kàn"},
    {"看", "kān", "", "门 家 守 护 管 住", "门口 门外 门前 门里 门上 门边 家里 家人",
     "guarding (看门, 看住他); 看守, 看护 and 看管 read kān in the dictionary; looking at the door's "
     "surroundings (看门口) is kàn"},
    {"扇", "shān", "", "扇 风 着 了 动 一 起 几", "", "the verb 'fan' (扇扇子); the fan itself is shàn"},
    {"铺", "pū", "", "着 满 在 上 开 好 了 成", "",
     "the verb 'spread' (桌上铺着布, 铺满了落叶); pù is the shop or bunk (店铺, 床铺)"},
    {"盛", "chéng", "", "饭 汤 水 粥 菜 满 一 碗 了 上 好 着", "", "'fill a bowl' (盛饭); shèng is 'flourishing'"},
    {"扎", "zā", "", "辫 小辫 马尾 头发 成 紧 着小辫 着辫 着两 着马尾 着蝴蝶结 蝴蝶结", "",
     "tying or binding (扎辫子, 扎成一束, 扎紧口袋) is zā; zhā is 'prick, pitch' (扎针, 扎营)"},
    {"待", "dāi", "", "在 着 一会 了一会 了好久 了很久 了几天 几天 多久 了一整 了一天 了半天 了一上午 了一下午", "",
     "'stay' (待在家里, 待一会儿) is dāi; dài is 'treat, wait for' (对待, 等待)"},

    // ---- what happens to a thing: its result ----
    {"散", "sǎn", "鞋带 绳子 辫子 头发 带子 绳 结 扣", "了 啦", "",
     "laces, knots and plaits coming loose (鞋带散了, 现代汉语词典 sǎn 'come loose'); the word 散开 stays "
     "sànkāi as the dictionary has it, and a crowd dispersing is sàn"},
    {"折", "shé", "吹 刮 压 掰 撅 碰", "了 断", "", "a stick snapping (树枝被风吹折了); zhé is 'fold, bend'"},
    {"折", "shé", "树枝 枝 棍子 筷子 铅笔 尺子 腿 骨头", "了 断", "",
     "a thing that snaps (树枝折了, 铅笔折断了); folding (把纸折了) has no such subject"},
    {"干", "gān", "衣服 裤子 袜子 毛巾 床单 被子 头发 地面 墨水 颜料", "了 透 得 啦", "",
     "drying (衣服干了, 头发干得快); the verb 'do' (活干了) has no such subject"},
    {"干", "gàn", "", "完 什么 啥 嘛 得好 得很", "", "the verb 'do' (干完活, 干什么); gān is 'dry'"},
    {"划", "huá", "", "不着 着了 得着 火柴 根火柴 破 开 伤 船 桨 过 了一道 出一道", "",
     "striking, cutting and rowing (划火柴, 划破了手, 划开, 划船, 流星划过); huà is 'mark, plan'"},
    {"卡", "qiǎ", "", "在 住", "", "stuck (鱼刺卡在喉咙里, 卡住了); kǎ is the card"},
    {"吐", "tù", "想 要 恶心 恶心得 晕车 晕船 晕得 直", "$ 了$ 了起来 得", "",
     "being sick (晕车想吐, 恶心得直吐); tǔ is spitting something out (吐泡泡)"},
    {"吐", "tù", "", "了好几次 了一地 了一身 了几次 了两次 了三次", "", "being sick, again and again (吐了好几次)"},

    // ---- handling a thing ----
    {"还", "huán", "", "到原处 到原位 到原来 到书架", "", "putting back (还到原处); 'still' takes a verb after it"},
    {"卷", "juǎn", "", "好 起 成 着 上 进 入 一 了", "",
     "the verb 'roll up' (把试卷卷好); juàn is the paper or volume (试卷, 书卷)"},
    {"量", "liáng", "", "了 一 体 身 血 尺 长 高 量", "", "the verb 'measure' (量了体温, 量一量); liàng is the amount (饭量)"},
    {"粘", "zhān", "", "着 在 住 上 满 了 到 成 起 好", "",
     "the verb 'stick, glue' (手上粘着泥, 把画粘在墙上); nián is the adjective 'sticky'"},
    {"藏", "cáng", "", "了 着 起 在 进 好 到 得 住", "", "the verb 'hide' (藏了起来, 藏在树洞里); zàng is the noun (宝藏, 西藏)"},
    {"剥", "bāo", "", "了 花生 皮 橘子 桔子 开 好 一 鸡蛋 豆 着 香蕉", "",
     "peeling with what is peeled (剥花生, 剥了一碗); bō lives in words (剥削); the model hears bō"},
    {"塞", "sāi", "", "进 满 住 到 给 在 了 入 着 上 好 紧", "",
     "the verb 'stuff, cram' (把棉花塞进瓶子); the model, trained on encyclopaedia text, hears the sài of place names"},
    {"切", "qiē", "", "西瓜 菜 肉 成 开 好 碎 片 块 丝 蛋糕 水果 苹果 土豆 萝卜 黄瓜 面包 一 了 下 着", "",
     "the verb 'cut' with what is cut (切西瓜, 切成块); the model, trained on encyclopaedia text, hears 一切's qiè"},

    // ---- nouns after their verb or measure word ----
    {"相", "xiàng", "张 照 照了 照个", "", "", "a photograph (照了一张相); xiāng is 'each other'"},
    {"难", "nàn", "有 遭 逃 避 遇 落 受", "$ 时 了", "", "trouble, disaster (朋友有难, 逃难); nán is 'hard'"},
    {"着", "zhāo", "一 这 那 高 妙 绝 险 错 每", "棋", "", "a move in chess (一着棋, 这着棋走得妙); zhe before 棋 follows a verb (下着棋)"},
};

struct Decoded {
    std::u32string verb;
    std::vector<std::string> reading;
    std::vector<std::u32string> before, after, notAfter;
    const Collocation* row;
};

const std::vector<Decoded>& table() {
    static const std::vector<Decoded> t = [] {
        std::vector<Decoded> out;
        for (const Collocation& c : kCollocations) {
            const std::vector<char32_t> v = DecodeUtf8(c.verb);
            out.push_back({std::u32string(v.begin(), v.end()), SplitReading(c.reading), SplitWordList(c.before),
                           SplitWordList(c.after), SplitWordList(c.notAfter), &c});
        }
        return out;
    }();
    return t;
}

// The rows by the verb's first character, in table order.
const std::unordered_map<char32_t, std::vector<const Decoded*>>& byFirst() {
    static const std::unordered_map<char32_t, std::vector<const Decoded*>> m = [] {
        std::unordered_map<char32_t, std::vector<const Decoded*>> out;
        for (const Decoded& d : table()) out[d.verb.front()].push_back(&d);
        return out;
    }();
    return m;
}

bool han(const std::vector<PinyinSlot>& s, size_t i) { return i < s.size() && IsHanChar(s[i].ch); }

// The length of the first listed word that the slots from `at` begin with
// (a trailing $ also asks that no Chinese character follows it), or -1.
int beginsWith(const std::vector<PinyinSlot>& s, size_t at, const std::vector<std::u32string>& words) {
    for (const std::u32string& w : words) {
        const bool clauseEnd = w.back() == U'$';
        const size_t n = w.size() - (clauseEnd ? 1 : 0);
        if (at + n > s.size()) continue;
        bool ok = true;
        for (size_t k = 0; k < n && ok; ++k) ok = s[at + k].ch == w[k];
        if (ok && clauseEnd && han(s, at + n)) ok = false;
        if (ok) return static_cast<int>(n);
    }
    return -1;
}

// The same for the slots that end just before `at`.
int endsWith(const std::vector<PinyinSlot>& s, size_t at, const std::vector<std::u32string>& words) {
    for (const std::u32string& w : words) {
        if (w.size() > at) continue;
        bool ok = true;
        for (size_t k = 0; k < w.size() && ok; ++k) ok = s[at - w.size() + k].ch == w[k];
        if (ok) return static_cast<int>(w.size());
    }
    return -1;
}

}  // namespace

size_t CollocationCount() { return std::size(kCollocations); }

void ApplyCollocations(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words) {
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto rows = byFirst().find(slots[i].ch);
        if (rows == byFirst().end()) continue;
        for (const Decoded* row : rows->second) {
            const Decoded& d = *row;
            const size_t end = i + d.verb.size();
            if (end > slots.size()) continue;
            bool match = true;
            for (size_t k = 0; k < d.verb.size() && match; ++k)
                match = slots[i + k].ch == d.verb[k] && !slots[i + k].locked;
            if (!match) continue;
            const int b = d.before.empty() ? 0 : endsWith(slots, i, d.before);
            const int a = d.after.empty() ? 0 : beginsWith(slots, end, d.after);
            if (b < 0 || a < 0 || beginsWith(slots, end, d.notAfter) >= 0) continue;
            // The verb stands as a word of its own, or in one word with its
            // company (散开, 一着): not inside an unrelated word (好看门口 is
            // 好看|门口).
            const PinyinWordRange& first = words[slots[i].word];
            const PinyinWordRange& last = words[slots[end - 1].word];
            if (first.from + b < i || last.to > end + a) continue;
            for (size_t k = 0; k < d.verb.size(); ++k) {
                slots[i + k].syllable = d.reading[k];
                slots[i + k].source = PinyinSource::Collocation;
            }
            break;
        }
    }
}

}  // namespace rariro
