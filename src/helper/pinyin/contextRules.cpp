// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/contextRules.h"

#include <string_view>
#include <unordered_map>

#include "helper/pinyin/tableLists.h"
#include "helper/utf8.h"

namespace rariro {
namespace {

// Where a rule's target must stand.
enum class Scope {
    Word,      // the target is a whole segmented word (not part of a longer word)
    Anywhere,  // the target characters anywhere, also inside a word
};

// What a rule asks of one side of the target.
enum class Cond {
    Any,       // nothing
    Han,       // a Chinese character stands next to the target
    LongWord,  // the neighbouring word has two or more Chinese characters
    OneOf,     // the neighbouring word is one of `list`
    Begins,    // the text next to the target starts (after) / ends (before) with one of `list`
    Same,      // after only: the text after starts with the character just before the target
    Repeated,  // before only: the text before ends with a repetition, AA or A一A (慢慢, 一步一步)
    End,       // after only: no Chinese character follows (the text or the clause ends)
    Start,     // before only: no Chinese character stands before (the text or the clause begins)
};

struct Side {
    Cond cond = Cond::Any;
    const char* list = "";    // words, separated by spaces
    const char* except = "";  // the rule does not fire when the text next to the target
                              // starts (after) / ends (before) with one of these
};

struct ContextRule {
    const char* target;
    Scope scope;
    Side before, after;
    const char* reading;  // the target's syllables, separated by spaces
    const char* reason;
};

#define NUMERALS "一 二 三 四 五 六 七 八 九 十 两 几 百 千 万 半 零 〇"

// The table. For one place the first rule that fits wins, so a narrow rule
// stands before the broad one for the same target.
const ContextRule kRules[] = {
    // ---- particles ----
    {"地", Scope::Word, {Cond::Repeated}, {}, "de",
     "after a repetition the particle is certain: 一片一片地落下, 高高兴兴地走, also a listed word alone: 慢慢地 "
     "(这片地 is no repetition)"},
    {"地", Scope::Word, {Cond::Begins, "自在 实在"}, {}, "de",
     "the particle after 自在/实在 (自由自在地飞翔, 实实在在地做), which the 在地上 exception below would miss"},
    {"地", Scope::Word, {Cond::LongWord, "", "块 片 的 之 了 在 到 种 是 和 满 这 那 土 草 田 大 各 外 本 当"},
     {}, "de",
     "the adverbial particle after a word (认真地写, 慢慢地走), also a listed word alone (快乐地); after a measure "
     "word or 的 it stays the noun dì"},
    {"得", Scope::Word, {}, {Cond::Begins, "了 到 奖 分 知 意 病 手 第 冠军 满分 金牌 银牌 铜牌 奖状 小红花 高分", "手心 手脚"}, "dé",
     "得 before 了/到/奖/第… is 'obtain' (他得了第一名, 没有得第一名), not the complement particle"},
    {"得", Scope::Word,
     {Cond::OneOf, "我 你 他 她 它 我们 你们 他们 她们 咱们 大家 谁 就 还 也 都 总 又 可 才 非 那 这"}, {Cond::Han},
     "děi", "'must' after a subject or an adverb: 我得走了, 你得早点睡"},
    {"得", Scope::Word, {Cond::Start}, {Cond::Han, "", "了 到 奖 分 知 意 病 手 出 以 罪 救"}, "děi",
     "'must' opening a clause, its subject left out (没电了，得充一下电); the particle always follows a word"},
    {"得", Scope::Word, {Cond::Begins, "分 获 赢 夺 换 共"}, {Cond::Begins, NUMERALS " 多少"}, "dé",
     "'obtain' before an amount (每人分得几个, 分得三块); 分得很清楚 is the particle"},
    {"得", Scope::Word, {Cond::Han}, {}, "de", "the complement particle after a verb or adjective: 跑得快"},

    // ---- verbs whose reading changes with an object ----
    {"教", Scope::Word, {}, {Cond::Han, "", "室 育 师 授 学 训 材 练 导 科 堂 会 徒"}, "jiāo",
     "the verb 'teach' with an object (教我们唱歌); 教室, 教育 and other nouns read jiào"},
    {"数", Scope::Word, {Cond::Any, "", NUMERALS " 多 少 人 岁 次 分 总 算 无 有 心 倍 的 个 些 位"}, {Cond::Han, "", "学 字 据 量 目 码 值 额"},
     "shǔ", "the verb 'count' with an object (数星星); a number or amount (人数, 数学, 这些数) reads shù"},
    {"数", Scope::Anywhere, {}, {Cond::Begins, "一数 了数"}, "shǔ", "the verb repeated: 数一数, 数了数"},
    {"数", Scope::Anywhere, {Cond::Begins, "数一 数了"}, {}, "shǔ", "the second half of 数一数, 数了数"},
    {"钻", Scope::Word, {}, {Cond::Han, "", "石 头 井 机 孔 戒 台"}, "zuān",
     "the verb 'get through, bore' (钻出来, 钻进洞里); the drill itself (钻头) is zuàn"},
    {"种", Scope::Word, {Cond::Any, "", NUMERALS " 这 那 哪 各 每 某 此 品 物 火 有 一些 多 同 人 兵 该 良 稻 麦 菜 树"},
     {Cond::Han, "", "子 类 族 植 种 方 什 东 情 样 事 是"}, "zhòng",
     "the verb 'plant' with an object or 了/的 (种树, 种了花, 奶奶种的菜); after a numeral or 这/那 it is the measure zhǒng"},
    {"调", Scope::Word, {Cond::Begins, "空调 音量 温度 声音 电视 闹钟 收音机 水温"}, {}, "tiáo",
     "adjusting a device or a setting (把空调调到二十六度); the rule below would read 调到 as 'transfer'"},
    {"调", Scope::Word, {}, {Cond::Begins, "到 走 往 动 来 去 换 离 任 入 出 回 查"}, "diào",
     "'transfer, move': 调到北京; 调 before an adjective (调小) is tiáo 'adjust'"},
    {"扇", Scope::Anywhere, {Cond::Begins, "扇了 扇一"}, {}, "shān", "the second half of the verb repeated: 扇了扇, 扇一扇"},
    {"磨", Scope::Anywhere, {}, {Cond::Begins, "面 豆 米 麦 坊 盘 房"}, "mò",
     "the mill and what it grinds (磨面); mó is 'rub, sharpen'"},
    {"转", Scope::Word, {}, {Cond::Begins, "圈 一圈 两圈 几圈 了一圈 了几圈 了两圈 来转去 个 悠 盘 着"}, "zhuàn",
     "turning round (转圈, 转一圈, 飞快地转着); zhuǎn is 'turn to another direction'"},
    {"转", Scope::Anywhere, {}, {Cond::Begins, "得飞快 得很快 得真快"}, "zhuàn",
     "spinning fast (风车转得飞快), also where the text cut a word across it (风中|转 as 风|中转)"},
    {"转", Scope::Word, {Cond::Han, "", "左 右 后 前 东 西 南 北 回 头 好 逆 扭 旋"}, {Cond::End}, "zhuàn",
     "turning round in place ends the clause (地球绕着太阳转, 风车在转); after a direction (向左转) it is zhuǎn"},
    {"转", Scope::Word, {Cond::Begins, "地"}, {Cond::End}, "zhuàn",
     "spinning with an adverb and no direction after it (风车呼呼地转); 慢慢地转过身 turns somewhere: zhuǎn"},
    {"为", Scope::Word, {Cond::Begins, "选 评 称 作 成 认 视 分 改 变 化 推 立 封 尊 誉 奉 沦 结"}, {Cond::Han}, "wéi",
     "'as, into' after verbs of choosing, naming and becoming (选为班长, 评为, 分为两组); wèi is 'for'"},
    {"为", Scope::Word, {Cond::Begins, "以他 以她 以我 以你 以它 以此 以我们 以他们 以你们 以大家 以人 以雷锋"}, {Cond::Han},
     "wéi", "以…为 'take … as' (以他为榜样); 为 after a pronoun elsewhere is wèi 'for'"},
    {"为", Scope::Word, {}, {Cond::Begins, "榜样 荣 耻 首 止"}, "wéi",
     "'to be, as' before these (以…为荣, 为首, 到此为止); 为人民 'for the people' stays wèi"},
    {"落", Scope::Word, {}, {Cond::Begins, "在家 在学校 在教室 在车上 在家里 在桌上"}, "là",
     "'leave behind, forget' (钢笔落在家里); falling (树叶落在地上) stays luò"},
    {"一着", Scope::Word, {}, {Cond::End}, "yī zhāo", "a move in chess ending the clause (走错了一着); 着 is zhāo"},
    {"还", Scope::Word, {}, {Cond::Begins, "来就"}, "huán",
     "'come back' in the line 还来就菊花 (孟浩然); 还来 'still come' elsewhere is hái"},
    {"子", Scope::Word, {Cond::Begins, "结果"}, {}, "zi", "the light suffix of 果子 after 结果 'bear fruit'"},
    {"结", Scope::Word, {}, {Cond::Begins, "果 瓜 籽 穗 满 出 了果 了好多果 了很多果 了许多果 了不少果 了一树 了满树"}, "jiē", "plants bearing fruit: 结果实, 结瓜"},
    {"结果", Scope::Word, {}, {Cond::Begins, "子 实 了 啦"}, "jiē guǒ",
     "'bear fruit' when 子/实/了 follows (结果子); else the noun jié guǒ 'result'"},
    {"倒", Scope::Word, {},
     {Cond::Begins, "水 茶 酒 一 杯 进 入 掉 垃圾 满 点 些 汤 牛奶 果汁 出来 了一杯 了两杯 了半杯 了一碗 了一些 了一点 了些"},
     "dào",
     "'pour' (倒一杯茶, 倒水); dǎo is 'fall over' (摔倒)"},
    {"一", Scope::Anywhere, {Cond::Han}, {Cond::Same}, "yi",
     "light between a repeated verb: 看一看, 数一数"},
    {"长长", Scope::Anywhere, {}, {Cond::Begins, "了 啦"}, "zhǎng cháng",
     "'grow long' with 了 (头发长长了, 指甲长长了); the doubled adjective (长长的) stays cháng cháng"},

    // ---- adjectives and prepositions the context model misreads in everyday text ----
    {"长", Scope::Word, {Cond::Begins, "很 太 真 好 多 挺 更 最 特别 非常 这么 那么 多么 又 也"}, {}, "cháng",
     "an adjective after a degree word (很长, 这么长): 'long', never zhǎng 'grow'"},
    {"为", Scope::Word, {Cond::Begins, "都 也 就 还 要 在 正 多 又 先 专门 一起 愿意 应该"}, {Cond::Han}, "wèi",
     "the preposition 'for' after an adverb or modal (大家都为他鼓掌, 多为别人着想, 正在为运动会做准备)"},
    {"为", Scope::Word, {Cond::Any, "", "选 作 成 称 认 以 视 改 变 化 分 评 定 封 立 奉 推 尊 结 转 划 沦 当"},
     {Cond::Begins, "人民 大家 祖国 国家 这 那 此 什么 谁 别人 他人 集体 班级 学校"}, "wèi",
     "'for, because of' before the one it is done for (为人民服务, 为这件事难过); 选为/称为… stay wéi"},
    {"撒", Scope::Word, {}, {Cond::Begins, "网 下网 开网 出网 传单"}, "sā",
     "casting a net or handing out leaflets (撒网, 撒下网) is sā, 'let go'; scattering grain is sǎ"},
    {"撒", Scope::Word, {}, {Cond::Begins, "种 在 上 满 了 下 进 入 到 些 点 一 向 着 盐 药 花"}, "sǎ",
     "'scatter, sprinkle' (撒种子, 撒在田里); the model, trained on encyclopaedia text, hears 撒哈拉's sā"},
    {"长", Scope::Anywhere, {Cond::Begins, "组 队 班 校 家 市 县 省 部 局 科 船 机 排 连 营 团 院 站 室 村 乡 镇"},
     {Cond::Any, "", "里短"}, "zhǎng",
     "the head of a group after the group, inside a word too (小组长, whose lexicon entry said cháng); 家长里短 is cháng"},
    {"种", Scope::Anywhere, {Cond::Begins, NUMERALS " 好几 这 那 哪 各 每 某"}, {Cond::Han}, "zhǒng",
     "the measure word 'kind' after a numeral or 这/那, inside a word too (好几种花, though 种花 is the verb's word)"},
    {"只", Scope::Anywhere, {Cond::Begins, "一只"}, {}, "zhī", "the repeated measure word: 一只只蝴蝶"},
    {"还给", Scope::Word, {},
     {Cond::Begins, "它培 它浇 它施 它盖 它穿 它搭 它喂 我买 我们买 他买 她买 你买 我讲 我们讲 我做 我们做 他做 她做 "
                    "每人 每个人 大家 我带 他带 她带 我准备 我们准备 我织 我画 我倒 我夹 我盛 我们盛 我们唱"},
     "hái gěi", "'also gave' before a pronoun and a verb (还给它培了土, 还给我买了); 还给我 'give back' stays huán"},
    {"还", Scope::Word, {Cond::Han}, {Cond::Begins, "了吗 了没 了呢"}, "huán",
     "'give back' asked about (你把书还了吗); 'still' takes a verb after it"},
    {"还了", Scope::Anywhere, {Cond::Han}, {Cond::End}, "huán le",
     "'gave back' ending the clause (书已经还了); 'still' never ends one"},
    {"还", Scope::Word, {Cond::Han}, {Cond::End}, "huán",
     "'give back' ending a clause (借了东西要按时还); 'still, also' always has something after it"},
    {"倒", Scope::Word, {}, {Cond::Begins, "挺 是 也 不 很 还 真 蛮 没"}, "dào",
     "the adverb 'on the contrary, rather' before an adverb (样子倒挺好看, 这倒是)"},
    {"过", Scope::Word,
     {Cond::OneOf, "吃 喝 听 见 学 做 用 住 玩 读 说 写 想 试 坐 当 画 唱 养 洗 睡 哭 笑 问 教 买 卖 来 到 有 尝 碰 "
                   "遇 梦 骑 参观 参加 学习 见到 遇到 听说 经历 游览 尝试 练习 使用 吃到 看到"},
     {Cond::Any, "", "来 去 头"}, "guo",
     "the aspect particle 'have done' after a verb (吃过早饭, 来过这里): light, as the dictionary writes it; "
     "过来/过去 are directions, 睡过头 is too far"},
    {"地下", Scope::Word, {Cond::Repeated}, {Cond::Begins, "了 起 着 个"}, "de xià",
     "the particle and the verb after a repetition (大雨哗哗地下了起来), not the noun 'underground'"},
    {"得到", Scope::Word, {Cond::Han}, {Cond::Begins, "处"}, "de dào",
     "the complement particle before 到处 (滚得到处都是), not 得到 'obtain'"},
    {"得手", Scope::Word, {Cond::LongWord}, {Cond::Begins, "心"}, "de shǒu",
     "the complement particle before 手心 (紧张得手心冒汗), not 得手 'succeed'"},
    {"发", Scope::Word, {Cond::Begins, "理了 剪了 烫了 染了 理个 剪个"}, {}, "fà",
     "the hair of 理发 with 了 or 个 between (理了发, 剪个发)"},
    {"晃", Scope::Word, {}, {Cond::Begins, "得我睁 得人睁 得睁 得我眼 得眼 眼"}, "huǎng",
     "light dazzling the eyes (晃得我睁不开眼); huàng is 'sway'"},
    {"弹", Scope::Word, {}, {Cond::Han, "", "药 壳 头 道 弓 丸 片 孔 坑 痕 夹 匣"}, "tán",
     "the free verb 'play, flick, bounce' (弹钢琴, 弹了一下); dàn is the shell or bullet, which the model hears"},
    {"把手", Scope::Word, {}, {Cond::Begins, "举 洗 伸 放 抬 拿 背 插 搭 缩 擦 握 捂 揣 交 摆 贴 藏 按 扶 搓"}, "bǎ shǒu",
     "把 + 手 before a verb (把手举起来, 把手洗干净), not the noun 把手 'handle'"},
    {"咳", Scope::Word, {Cond::Start}, {Cond::End}, "hāi",
     "the interjection standing alone before a comma or 'sigh' (咳，我又忘了); the cough ké has an object or 了"},
    {"假", Scope::Word, {Cond::Begins, "请了 请个 放了 休了 请过 放过 请"}, {}, "jià",
     "leave from school or work with 了/个 between (请了假); jiǎ is 'false'"},
    {"缝", Scope::Word, {Cond::Any, "", "一 道 条 个 门 墙 裂 石 细 的"}, {Cond::Begins, "了 好 上 补 衣 扣 个 一 着 起"}, "féng",
     "the verb 'sew' (缝了一道线, 缝扣子); the seam or crack (一条缝, 门缝) is fèng"},
    {"缝", Scope::Word, {Cond::Begins, "条 道 裂 门 墙 石 细"}, {}, "fèng",
     "the seam or crack after its measure word or what has it (一条缝, 裂了一道缝); the model hears the verb"},
    {"挑", Scope::Word, {}, {Cond::Begins, "了下来 下来 破 开帘 起帘 起门帘"}, "tiǎo",
     "raising with a pole (用竹竿把风筝挑了下来, 挑起门帘); choosing and carrying are tiāo"},
    {"挑", Scope::Word, {}, {Cond::Begins, "一 了 个 几 出 选 最 好 水 担 着 东西 食 毛病"}, "tiāo",
     "choosing or carrying (挑一个, 挑了最大的, 挑水); the model, trained on encyclopaedia text, hears tiǎo"},
    {"量", Scope::Anywhere, {Cond::Begins, "量了 量一"}, {}, "liáng", "the second half of 量了量, 量一量"},
    {"长", Scope::Word, {},
     {Cond::Begins, "了几 了个 了很多 了许多 了好多 了满 了新 了小 了一颗 了一个 了一身 了一层 了一片 了一棵 了一只 满 出"},
     "zhǎng", "growing something (脸上长了几颗痘, 长满了草); a degree word before it (很长) is caught first"},
    {"上铺", Scope::Word, {}, {Cond::Begins, "满 着 了 上 开 好"}, "shàng pū",
     "上 and the verb 铺 'spread' (地上铺满了落叶), not 上铺 shàngpù 'upper bunk'"},
    {"涨", Scope::Word, {Cond::Begins, "脸 脸蛋 脖子 脑袋"}, {}, "zhàng",
     "a face flushing (脸涨得通红) is zhàng; prices and water rising are zhǎng"},
    {"着手", Scope::Word, {Cond::Begins, "背 拉 牵 握 搓 揣 甩 挥 叉 拍 摆 举 抄 空"}, {}, "zhe shǒu",
     "a verb, the particle and 手 (背着手, 拉着手), not 着手 zhuóshǒu 'set about'"},
    {"觉", Scope::Word, {Cond::Begins, "好 午 懒 个 一 睡了 睡个 睡一 睡大"}, {}, "jiào",
     "a sleep (睡了一个好觉, 睡午觉, 一觉醒来); jué is 'feel' (觉得, 感觉)"},
    {"点着", Scope::Word, {}, {Cond::Begins, "头 脑袋 下巴 手指 鼠标 地图"}, "diǎn zhe",
     "nodding or pointing (点着头说, 点着地图), the particle; 点着了火 'set alight' is zháo"},
    {"重重", Scope::Word, {}, {Cond::Begins, "地 有赏"}, "zhòng zhòng",
     "'heavily' (重重地摔了一跤, 重重有赏); 'layer upon layer' (重重困难, 重重叠叠) stays chóng chóng"},

    {"血", Scope::Word, {Cond::Han}, {Cond::End}, "xiě",
     "the noun alone ending a clause in speech (流了一点血, 现代汉语词典's own example for xiě); in words (流血, 血液) xuè"},
    {"东西", Scope::Word, {}, {Cond::Begins, "走向 两 方向 长 宽 相距 横贯 两侧 两边"}, "dōng xī",
     "east and west (东西走向, 分成东西两个区), not the light xi of 东西 'a thing'"},

    // ---- measure words after numerals ----
    {"行", Scope::Anywhere, {Cond::Begins, NUMERALS " 第二 首 每"}, {Cond::Any, "", "人 动 走 驶 程 李 星 列 为 礼 车 进 者"},
     "háng", "a line of text or a row (两行字, 一行白鹭, 每行八个人); 一行人 'a party' stays xíng"},
    {"重", Scope::Anywhere, {Cond::Begins, NUMERALS}, {Cond::Any, "", "量 要 视 大 点 于 新 复 伤 庆 阳 担 心 力"},
     "chóng", "a layer after a numeral: 一重山, 万重山"},
    {"只", Scope::Anywhere, {Cond::Begins, NUMERALS " 每 这 那 哪"}, {Cond::Han, "", "是 有 要 能 好 见 会 得 不 怕"},
     "zhī", "the measure word for animals and one of a pair: 三只小猫; 只是/只有 'only' stay zhǐ"},
    {"只", Scope::Anywhere, {Cond::Begins, NUMERALS " 每 这 那 哪"}, {Cond::End}, "zhī",
     "the measure word ending the clause, its noun left out (还剩十五只); 'only' never ends one"},
    {"个", Scope::Anywhere, {Cond::Begins, NUMERALS " 每 半"}, {}, "gè",
     "the measure word after a numeral keeps its tone (一个, 两个); 这个/那个 are light in the data"},
    {"场", Scope::Anywhere, {Cond::Begins, NUMERALS " 这 那"}, {Cond::Begins, "雨 大雨 雪 大雪 暴雨 风 病 大病 梦 透雨 春雨"},
     "cháng", "a spell of weather or illness: 一场大雨 (a match or a show is chǎng)"},
    {"场", Scope::Anywhere, {Cond::Begins, NUMERALS}, {Cond::Han}, "chǎng",
     "a match, a show or a scene after a numeral: 一场比赛 (the sources' 一场 reads cháng)"},
};

struct DecodedRule {
    std::vector<char32_t> target;
    std::vector<std::vector<char32_t>> beforeList, beforeExcept, afterList, afterExcept;
    std::vector<std::string> reading;
    const ContextRule* rule;
};

std::vector<std::vector<char32_t>> splitList(const char* list) {
    std::vector<std::vector<char32_t>> out;
    for (const std::u32string& w : SplitWordList(list)) out.emplace_back(w.begin(), w.end());
    return out;
}

struct RuleIndex {
    std::vector<DecodedRule> rules;
    std::unordered_map<char32_t, std::vector<size_t>> byFirst;  // first target char -> rules, table order
};

const RuleIndex& ruleIndex() {
    static const RuleIndex index = [] {
        RuleIndex ix;
        for (const ContextRule& r : kRules) {
            DecodedRule d;
            d.target = DecodeUtf8(r.target);
            d.beforeList = splitList(r.before.list);
            d.beforeExcept = splitList(r.before.except);
            d.afterList = splitList(r.after.list);
            d.afterExcept = splitList(r.after.except);
            d.reading = SplitReading(r.reading);
            d.rule = &r;
            ix.byFirst[d.target.front()].push_back(ix.rules.size());
            ix.rules.push_back(std::move(d));
        }
        return ix;
    }();
    return index;
}

// Whether the slots before `at` end with one of the words (characters).
bool endsWithOneOf(const std::vector<PinyinSlot>& s, size_t at, const std::vector<std::vector<char32_t>>& words) {
    for (const auto& w : words) {
        if (w.size() > at) continue;
        bool ok = true;
        for (size_t k = 0; k < w.size() && ok; ++k) ok = s[at - w.size() + k].ch == w[k];
        if (ok) return true;
    }
    return false;
}

// Whether the slots from `at` on begin with one of the words.
bool beginsWithOneOf(const std::vector<PinyinSlot>& s, size_t at, const std::vector<std::vector<char32_t>>& words) {
    for (const auto& w : words) {
        if (at + w.size() > s.size()) continue;
        bool ok = true;
        for (size_t k = 0; k < w.size() && ok; ++k) ok = s[at + k].ch == w[k];
        if (ok) return true;
    }
    return false;
}

bool wordIs(const std::vector<PinyinSlot>& s, const PinyinWordRange& r, const std::vector<std::vector<char32_t>>& words) {
    for (const auto& w : words) {
        if (w.size() != r.to - r.from) continue;
        bool ok = true;
        for (size_t k = 0; k < w.size() && ok; ++k) ok = s[r.from + k].ch == w[k];
        if (ok) return true;
    }
    return false;
}

bool allHan(const std::vector<PinyinSlot>& s, const PinyinWordRange& r) {
    for (size_t k = r.from; k < r.to; ++k)
        if (!IsHanChar(s[k].ch)) return false;
    return true;
}

bool beforeFits(const DecodedRule& d, const std::vector<PinyinSlot>& s, const std::vector<PinyinWordRange>& words,
                size_t from) {
    if (endsWithOneOf(s, from, d.beforeExcept)) return false;
    const bool han = from > 0 && IsHanChar(s[from - 1].ch);
    switch (d.rule->before.cond) {
        case Cond::Any: return true;
        case Cond::Han: return han;
        case Cond::LongWord: {
            if (!han) return false;
            const PinyinWordRange& w = words[s[from - 1].word];
            return w.to == from && w.to - w.from >= 2 && allHan(s, w);
        }
        case Cond::OneOf: {
            if (!han) return false;
            const PinyinWordRange& w = words[s[from - 1].word];
            return w.to == from && wordIs(s, w, d.beforeList);
        }
        case Cond::Begins: return endsWithOneOf(s, from, d.beforeList);
        case Cond::Same:
        case Cond::End: return false;
        case Cond::Start: return !han;
        case Cond::Repeated:
            return (from >= 2 && IsHanChar(s[from - 1].ch) && s[from - 1].ch == s[from - 2].ch) ||
                   (from >= 3 && IsHanChar(s[from - 1].ch) && s[from - 2].ch == U'一' &&
                    s[from - 1].ch == s[from - 3].ch);
    }
    return false;
}

bool afterFits(const DecodedRule& d, const std::vector<PinyinSlot>& s, const std::vector<PinyinWordRange>& words,
               size_t to, size_t from) {
    if (beginsWithOneOf(s, to, d.afterExcept)) return false;
    const bool han = to < s.size() && IsHanChar(s[to].ch);
    switch (d.rule->after.cond) {
        case Cond::Any: return true;
        case Cond::Han: return han;
        case Cond::LongWord: {
            if (!han) return false;
            const PinyinWordRange& w = words[s[to].word];
            return w.from == to && w.to - w.from >= 2 && allHan(s, w);
        }
        case Cond::OneOf: {
            if (!han) return false;
            const PinyinWordRange& w = words[s[to].word];
            return w.from == to && wordIs(s, w, d.afterList);
        }
        case Cond::Begins: return beginsWithOneOf(s, to, d.afterList);
        // 看一看, but not the counted 一朵一朵.
        case Cond::Same:
            return han && from > 0 && s[to].ch == s[from - 1].ch && !(from >= 2 && s[from - 2].ch == U'一');
        case Cond::Repeated: return false;
        case Cond::End: return !han;
        case Cond::Start: return false;
    }
    return false;
}

}  // namespace

bool IsHanChar(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || c == 0x3007;
}

size_t ContextRuleCount() { return std::size(kRules); }

void ApplyContextRules(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words) {
    const RuleIndex& ix = ruleIndex();
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto it = ix.byFirst.find(slots[i].ch);
        if (it == ix.byFirst.end()) continue;
        for (size_t ri : it->second) {
            const DecodedRule& d = ix.rules[ri];
            const size_t end = i + d.target.size();
            if (end > slots.size()) continue;
            bool match = true;
            for (size_t k = 0; k < d.target.size() && match; ++k)
                match = slots[i + k].ch == d.target[k] && !slots[i + k].locked &&
                        slots[i + k].source != PinyinSource::Collocation;
            if (!match) continue;
            if (d.rule->scope == Scope::Word) {
                const PinyinWordRange& w = words[slots[i].word];
                if (w.from != i || w.to != end) continue;
            }
            if (!beforeFits(d, slots, words, i) || !afterFits(d, slots, words, end, i)) continue;
            for (size_t k = 0; k < d.target.size() && k < d.reading.size(); ++k) {
                slots[i + k].syllable = d.reading[k];
                slots[i + k].source = PinyinSource::Rule;
            }
            break;
        }
    }
}

}  // namespace rariro
