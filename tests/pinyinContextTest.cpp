// SPDX-License-Identifier: GPL-3.0-or-later
// The readings that depend on context (one table per rule class, each with a
// case where the rule must not fire), the two conventions on the same texts,
// and the teacher's word list: its precedence, every kind of bad line, the
// file written whole, the dialog and --dict.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "helper/pinyin/characterList.h"
#include "helper/pinyin/collocations.h"
#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/names.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "helper/settings.h"
#include "helper/terms.h"
#include "helper/wordSheets.h"
#include "support/pdfInspect.h"
#include "support/syllables.h"
#include "ui/settings.h"
#include "ui/wordListDialog.h"

using namespace rariro;

namespace {

using Strings = std::vector<std::string>;


struct Case {
    const char* text;
    const char* syllables;  // one per character, single spaces
};

void expectReadings(const std::vector<Case>& cases, PinyinStyle style = PinyinStyle::Dictionary) {
    PinyinOptions o;
    o.style = style;
    for (const Case& c : cases) EXPECT_EQ(Pinyin(c.text, o), testsupport::SplitSyllables(c.syllables)) << c.text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

}  // namespace

TEST(PinyinContextTest, Particles) {
    expectReadings({
        {"他开心地笑了", "tā kāi xīn de xiào le"},
        {"弟弟飞快地跑", "dì di fēi kuài de pǎo"},
        {"这片地很肥", "zhè piàn dì hěn féi"},  // the noun after a measure word: no particle
        {"雪花一朵一朵地飘", "xuě huā yī duǒ yī duǒ de piāo"},
        {"鸟飞得很高", "niǎo fēi de hěn gāo"},
        {"明天我得早起", "míng tiān wǒ děi zǎo qǐ"},
        {"他得了一朵小红花", "tā dé le yī duǒ xiǎo hóng huā"},  // 'obtain', not 'must'
    });
}

TEST(PinyinContextTest, VerbsWithAnObject) {
    expectReadings({
        {"爸爸教我下棋", "bà ba jiāo wǒ xià qí"},
        {"教室很干净", "jiào shì hěn gān jìng"},  // the noun: the rule must not fire
        {"我们来数苹果", "wǒ men lái shǔ píng guǒ"},
        {"人数很多", "rén shù hěn duō"},
        {"我数了数", "wǒ shǔ le shǔ"},
        {"老鼠钻进洞里", "lǎo shǔ zuān jìn dòng lǐ"},
        {"钻石很亮", "zuàn shí hěn liàng"},
        {"奶奶种菜", "nǎi nai zhòng cài"},
        {"他种了一棵树", "tā zhòng le yī kē shù"},
        {"奶奶种的菜", "nǎi nai zhòng de cài"},
        {"三种水果", "sān zhǒng shuǐ guǒ"},
        {"这种的", "zhè zhǒng de"},  // after 这 the measure word, 的 or not
        {"叔叔调到上海", "shū shu diào dào shàng hǎi"},
        {"他很调皮", "tā hěn tiáo pí"},
        {"奶奶扇风", "nǎi nai shān fēng"},
        {"哥哥盛汤", "gē ge chéng tāng"},
        {"桃花盛开", "táo huā shèng kāi"},
        {"他们磨豆腐", "tā men mò dòu fu"},
        {"陀螺转个不停", "tuó luó zhuàn gè bù tíng"},
        {"他转身就走", "tā zhuǎn shēn jiù zǒu"},
        {"黄瓜结瓜了", "huáng guā jiē guā le"},
        {"树上结果子", "shù shàng jiē guǒ zi"},
        {"结果很好", "jié guǒ hěn hǎo"},
        {"倒水", "dào shuǐ"},
        {"他摔倒了", "tā shuāi dǎo le"},
        {"你看一看", "nǐ kàn yi kàn"},
        {"他的头发长长了", "tā de tóu fa zhǎng cháng le"},
        {"长长的头发", "cháng cháng de tóu fa"},  // the doubled adjective: the rule must not fire
    });
}

// Where the context model, trained on encyclopaedia text, misreads a child's.
TEST(PinyinContextTest, AdjectivesAndPrepositions) {
    expectReadings({
        {"这条路很长", "zhè tiáo lù hěn cháng"},
        {"他长得很快", "tā zhǎng de hěn kuài"},  // the verb: no degree word before it
        {"大家都为他鼓掌", "dà jiā dōu wèi tā gǔ zhǎng"},
        {"他为人民服务", "tā wèi rén mín fú wù"},
        {"他被选为班长", "tā bèi xuǎn wéi bān zhǎng"},  // 选为: the rule must not fire
        {"小松鼠把松果藏了起来", "xiǎo sōng shǔ bǎ sōng guǒ cáng le qǐ lái"},
        {"西藏很美", "xī zàng hěn měi"},
        {"农民把种子撒在田里", "nóng mín bǎ zhǒng zi sǎ zài tián lǐ"},
        {"请交给小组长", "qǐng jiāo gěi xiǎo zǔ zhǎng"},
        {"这条绳子很长", "zhè tiáo shéng zi hěn cháng"},  // the adjective after a degree word
        {"奶奶种花", "nǎi nai zhòng huā"},  // the verb: no numeral before it
        {"我家有好几种花", "wǒ jiā yǒu hǎo jǐ zhǒng huā"},
        {"一只只蝴蝶", "yī zhī zhī hú dié"},
        {"借了书要按时还", "jiè le shū yào àn shí huán"},
        {"他还没来", "tā hái méi lái"},  // 'still': something follows
        {"样子倒挺好看", "yàng zi dào tǐng hǎo kàn"},
        {"他摔倒在地上", "tā shuāi dǎo zài dì shàng"},  // the fall: 倒 is part of 摔倒
        {"把试卷卷好", "bǎ shì juàn juǎn hǎo"},
        {"护士量了体温", "hù shi liáng le tǐ wēn"},
        {"他的饭量很大", "tā de fàn liàng hěn dà"},  // the amount
    });
}

// Verbs, particles and free characters of everyday sentences, each with a
// near neighbour the rule must leave alone.
TEST(PinyinContextTest, EverydayVerbsAndParticles) {
    expectReadings({
        {"我吃过午饭了", "wǒ chī guo wǔ fàn le"},
        {"他来过我家", "tā lái guo wǒ jiā"},
        {"小鸟飞过小河", "xiǎo niǎo fēi guò xiǎo hé"},  // 'fly over': no aspect
        {"他睡过头了", "tā shuì guò tóu le"},
        {"我看过这本书", "wǒ kàn guo zhè běn shū"},
        {"小雨沙沙地下着", "xiǎo yǔ shā shā de xià zhe"},
        {"地下有一条河", "dì xià yǒu yī tiáo hé"},  // the noun: no repetition before it
        {"他急得手心出汗", "tā jí de shǒu xīn chū hàn"},
        {"爸爸去理了发", "bà ba qù lǐ le fà"},
        {"请把音量调到最小", "qǐng bǎ yīn liàng tiáo dào zuì xiǎo"},
        {"叔叔调到北京工作", "shū shu diào dào běi jīng gōng zuò"},  // 'transfer' stays diào
        {"这个数很大", "zhè ge shù hěn dà"},
        {"你在干什么", "nǐ zài gàn shén me"},
        {"衣服干了", "yī fu gān le"},  // 'dry'
        {"灯光晃得我睁不开眼", "dēng guāng huǎng de wǒ zhēng bù kāi yǎn"},
        {"咳", "hāi"},  // the interjection standing alone
        {"他咳了一夜", "tā ké le yī yè"},  // the cough
        {"明天我要请假", "míng tiān wǒ yào qǐng jià"},
        {"他请了假", "tā qǐng le jià"},
        {"这是假的", "zhè shì jiǎ de"},
        {"火柴怎么也划不着", "huǒ chái zěn me yě huá bù zháo"},
        {"铅笔被压折了", "qiān bǐ bèi yā shé le"},
        {"妈妈切菜", "mā ma qiē cài"},
        {"一切都好", "yī qiè dōu hǎo"},
        {"把纸塞进信封", "bǎ zhǐ sāi jìn xìn fēng"},
        {"姐姐剥了一个橘子", "jiě jie bāo le yī gè jú zi"},
        {"他倒了一杯水", "tā dào le yī bēi shuǐ"},
        {"谁在唱歌", "shéi zài chàng gē"},
        {"我们去过上海", "wǒ men qù guo shàng hǎi"},
        {"小狗冲着我叫", "xiǎo gǒu chòng zhe wǒ jiào"},
        {"他干完活就走了", "tā gàn wán huó jiù zǒu le"},
        {"风呼呼地刮着风", "fēng hū hū de guā zhe fēng"},
        {"哥哥弹吉他", "gē ge tán jí tā"},
        {"子弹头", "zǐ dàn tóu"},
        {"他把手伸出来", "tā bǎ shǒu shēn chū lái"},
        {"门把手坏了", "mén bǎ shou huài le"},  // the handle
        {"她的头发卷卷的", "tā de tóu fa juǎn juǎn de"},
        {"纸片飞得到处都是", "zhǐ piàn fēi de dào chù dōu shì"},
        {"他得到了表扬", "tā dé dào le biǎo yáng"},  // 'obtain'
        {"我们的队伍很长", "wǒ men de duì wu hěn cháng"},
        {"得快点走", "děi kuài diǎn zǒu"},                    // 'must' opening a clause
        {"他跑得很快", "tā pǎo de hěn kuài"},                  // the particle after a verb
        {"每个小朋友分得两块糖", "měi gè xiǎo péng you fēn dé liǎng kuài táng"},
        {"这两个字分得很清楚", "zhè liǎng gè zì fēn de hěn qīng chu"},
        {"把那些数加起来", "bǎ nà xiē shù jiā qǐ lái"},
        {"每行写五个字", "měi háng xiě wǔ gè zì"},
        {"笼子里还有三只", "lóng zi lǐ hái yǒu sān zhī"},
        {"车轮飞快地转着", "chē lún fēi kuài de zhuàn zhe"},
        {"月亮绕着地球转", "yuè liang rào zhe dì qiú zhuàn"},
        {"走到路口向左转", "zǒu dào lù kǒu xiàng zuǒ zhuǎn"},   // a direction: zhuǎn
        {"小马转了一圈", "xiǎo mǎ zhuàn le yī quān"},
        {"渔民撒网捕鱼", "yú mín sā wǎng bǔ yú"},
        {"农民撒种子", "nóng mín sǎ zhǒng zi"},
        {"妈妈给我扎辫子", "mā ma gěi wǒ zā biàn zi"},
        {"护士给我扎针", "hù shi gěi wǒ zhā zhēn"},              // pricking: zhā
        {"下雨天我们待在屋里", "xià yǔ tiān wǒ men dāi zài wū lǐ"},
        {"他重重地摔了一跤", "tā zhòng zhòng de shuāi le yī jiāo"},
        {"克服重重困难", "kè fú chóng chóng kùn nan"},          // 'layer upon layer'
        {"树叶落了", "shù yè luò le"},
        {"把画粘在墙上", "bǎ huà zhān zài qiáng shàng"},
        {"爷爷点着头笑了", "yé ye diǎn zhe tóu xiào le"},
        {"他点着了蜡烛", "tā diǎn zháo le là zhú"},              // 'set alight'
        {"她用手蒙着眼睛", "tā yòng shǒu méng zhe yǎn jing"},    // no longer a rare word
        {"不要随地扔垃圾", "bù yào suí dì rēng lā jī"},
        {"这次他没有得第一", "zhè cì tā méi yǒu dé dì yī"},
        {"我睡了一个好觉", "wǒ shuì le yī gè hǎo jiào"},
        {"他一觉睡到天亮", "tā yī jiào shuì dào tiān liàng"},
        {"我觉得很好", "wǒ jué de hěn hǎo"},                     // 'feel'
        {"你把书还了吗", "nǐ bǎ shū huán le ma"},
        {"借的书已经还了", "jiè de shū yǐ jīng huán le"},
        {"他还在写作业", "tā hái zài xiě zuò yè"},               // 'still'
        {"这活我干不了", "zhè huó wǒ gàn bù liǎo"},
        {"小鸟自由自在地飞", "xiǎo niǎo zì yóu zì zài de fēi"},
        {"小猫坐在地上", "xiǎo māo zuò zài dì shàng"},          // 'on the ground'
        {"他的脸涨红了", "tā de liǎn zhàng hóng le"},
        {"河水涨了", "hé shuǐ zhǎng le"},                        // rising water
        {"奶奶还给我们讲了故事", "nǎi nai hái gěi wǒ men jiǎng le gù shi"},
        {"把书还给我", "bǎ shū huán gěi wǒ"},                    // 'give back'
        {"爷爷背着手看报", "yé ye bèi zhe shǒu kàn bào"},
        {"我们马上着手准备", "wǒ men mǎ shàng zhuó shǒu zhǔn bèi"},
        {"妈妈给我缝扣子", "mā ma gěi wǒ féng kòu zi"},
        {"门开了一条缝", "mén kāi le yī tiáo fèng"},              // the crack
        {"他用竹竿挑下来", "tā yòng zhú gān tiǎo xià lái"},
        {"你挑一个吧", "nǐ tiāo yī gè ba"},                       // 'choose'
        {"妈妈量了量我的身高", "mā ma liáng le liáng wǒ de shēn gāo"},
        {"院子里长满了草", "yuàn zi lǐ zhǎng mǎn le cǎo"},
        {"桌上铺着一块布", "zhuō shàng pū zhe yī kuài bù"},
        {"我睡上铺", "wǒ shuì shàng pù"},                          // the bunk
        {"他背起书包就走", "tā bēi qǐ shū bāo jiù zǒu"},
        {"请把课文背下来", "qǐng bǎ kè wén bèi xià lái"},          // reciting
        {"这场雨真大", "zhè cháng yǔ zhēn dà"},
    });
}

// Place and person names read as the names they are, where no other source
// has them; a name that is mostly something else in running text is not used.
TEST(PinyinContextTest, Names) {
    expectReadings({
        {"朝鲜半岛", "cháo xiǎn bàn dǎo"},
        {"撒哈拉沙漠", "sā hā lā shā mò"},
        {"他会说藏语", "tā huì shuō zàng yǔ"},
        {"葡萄牙", "pú táo yá"},
        {"老舍的小说", "lǎo shě de xiǎo shuō"},
        {"他跳了几米远", "tā tiào le jǐ mǐ yuǎn"},  // not the artist 几米 jī mǐ
        {"真美的花", "zhēn měi de huā"},           // not the brand 美的
    });
}

// Idioms keep their full tones, though the word at their end is light alone
// (大方 dà fang, 糊涂 hú tu); the words themselves stay light.
TEST(PinyinContextTest, IdiomsInFullTones) {
    expectReadings({
        {"恰到好处", "qià dào hǎo chù"},
        {"落落大方", "luò luò dà fāng"},
        {"自由自在", "zì yóu zì zài"},
        {"粗心大意", "cū xīn dà yì"},
        {"一塌糊涂", "yī tā hú tú"},
        {"垂头丧气", "chuí tóu sàng qì"},
        {"大方", "dà fang"},  // the word alone: generous
        {"他很大方", "tā hěn dà fang"},  // not 很大|方
        {"一个很大方向", "yī gè hěn dà fāng xiàng"},
        {"你怎么着了", "nǐ zěn me zhe le"},
    });
}

// Doubled AABB words: the first of a pair is never the light one, and a
// potential complement before one does not take its first character.
TEST(PinyinContextTest, DoubledWords) {
    expectReadings({
        {"我看得清清楚楚", "wǒ kàn de qīng qīng chǔ chǔ"},
        {"打扮得漂漂亮亮", "dǎ ban de piào piào liàng liàng"},
        {"舒舒服服地睡一觉", "shū shu fú fú de shuì yī jiào"},
        {"说话结结巴巴的", "shuō huà jiē jiē bā bā de"},
        {"他数着星星", "tā shǔ zhe xīng xing"},
        {"我们查查资料", "wǒ men chá cha zī liào"},
        {"他乐得直拍手", "tā lè de zhí pāi shǒu"},
        {"奶奶和好面", "nǎi nai huó hǎo miàn"},
        {"天上的星星多得数也数不清", "tiān shàng de xīng xing duō de shǔ yě shǔ bu qīng"},
        {"他在琢磨这道题", "tā zài zuó mo zhè dào tí"},
        {"这条山脉是东西走向", "zhè tiáo shān mài shì dōng xī zǒu xiàng"},
        {"这个小区分成东西两个区", "zhè ge xiǎo qū fēn chéng dōng xī liǎng gè qū"},
        {"我买了很多东西", "wǒ mǎi le hěn duō dōng xi"},  // 'things'
        {"青蛙呱呱地叫", "qīng wā guā guā de jiào"},
        {"我把生字一笔一画地写", "wǒ bǎ shēng zì yī bǐ yī huà de xiě"},
        {"这件事我记不得了", "zhè jiàn shì wǒ jì bù dé le"},
        {"秋天，果园里硕果累累", "qiū tiān  guǒ yuán lǐ shuò guǒ léi léi"},
        {"星期天我们出去转转", "xīng qī tiān wǒ men chū qù zhuàn zhuan"},
        {"奶奶缝缝补补", "nǎi nai féng féng bǔ bǔ"},
        {"他走路慢慢腾腾的", "tā zǒu lù màn man tēng tēng de"},
        {"切切不可大意", "qiè qiè bù kě dà yi"},
        {"这首歌的调调很好听", "zhè shǒu gē de diào diao hěn hǎo tīng"},
    });
}

// Words whose lexicon reading the audit by class corrected: a particle's
// character that is none, and two-character words that took a name's or a
// rarer reading.
TEST(PinyinContextTest, LexiconAuditCorrections) {
    expectReadings({
        {"这次比赛我们志在必得", "zhè cì bǐ sài wǒ men zhì zài bì dé"},
        {"他突地站了起来", "tā tū de zhàn le qǐ lái"},
        {"他为人敦朴", "tā wéi rén dūn pǔ"},
        {"他去了他处", "tā qù le tā chù"},
        {"蜗牛背着重重的壳", "wō niú bēi zhe zhòng zhòng de ké"},
        {"风车在风中转得飞快", "fēng chē zài fēng zhōng zhuàn de fēi kuài"},
        {"这棵苹果树结了好多果子", "zhè kē píng guǒ shù jiē le hǎo duō guǒ zi"},
        {"我不小心划破了手，流了一点血", "wǒ bù xiǎo xīn huá pò le shǒu  liú le yī diǎn xiě"},
        {"流血了", "liú xuè le"},  // in the word
        {"妈妈总把我当作小大人", "mā ma zǒng bǎ wǒ dàng zuò xiǎo dà rén"},
        {"他已经是大人了", "tā yǐ jīng shì dà ren le"},  // the word alone keeps its light tone
    });
}

// Lines of the poems pupils learn read as their textbooks annotate them.
TEST(PinyinContextTest, PoemLines) {
    expectReadings({
        {"乡音无改鬓毛衰", "xiāng yīn wú gǎi bìn máo cuī"},
        {"朝辞白帝彩云间", "zhāo cí bái dì cǎi yún jiān"},
        {"曲项向天歌", "qū xiàng xiàng tiān gē"},
        {"早有蜻蜓立上头", "zǎo yǒu qīng tíng lì shàng tóu"},
        {"他住在上头", "tā zhù zài shàng tou"},  // the noun elsewhere keeps its light tone
        {"白云生处有人家", "bái yún shēng chù yǒu rén jiā"},
        {"天似穹庐，笼盖四野", "tiān sì qióng lú  lǒng gài sì yě"},
        {"风吹草低见牛羊", "fēng chuī cǎo dī xiàn niú yáng"},
        {"返景入深林", "fǎn yǐng rù shēn lín"},
        {"最喜小儿亡赖", "zuì xǐ xiǎo ér wú lài"},
        {"千磨万击还坚劲", "qiān mó wàn jī hái jiān jìng"},
        {"浅草才能没马蹄", "qiǎn cǎo cái néng mò mǎ tí"},
        {"应怜屐齿印苍苔", "yīng lián jī chǐ yìn cāng tái"},
        {"墙角数枝梅", "qiáng jiǎo shù zhī méi"},
        {"为有暗香来", "wèi yǒu àn xiāng lái"},
        {"童孙未解供耕织", "tóng sūn wèi jiě gōng gēng zhī"},
        {"这里有人家吗", "zhè lǐ yǒu rén jia ma"},  // 人家 outside the line keeps its light tone
    });
}

// Verbs read by their company (collocations.h), grouped by what decides; each
// group has neighbours where the verb keeps its other reading.
TEST(PinyinContextTest, CollocationsByObject) {
    expectReadings({
        {"今天我学会了自己系红领巾", "jīn tiān wǒ xué huì le zì jǐ jì hóng lǐng jīn"},
        {"我系好鞋带就走", "wǒ jì hǎo xié dài jiù zǒu"},
        {"我们是亲戚关系", "wǒ men shì qīn qi guān xi"},  // 'relation': inside a word
        {"奶奶在家看孩子", "nǎi nai zài jiā kān hái zi"},
        {"我们去看孩子们跳舞", "wǒ men qù kàn hái zi men tiào wǔ"},  // watching them
        {"小狗会看门", "xiǎo gǒu huì kān mén"},
        {"我们看门口的大树", "wǒ men kàn mén kǒu de dà shù"},  // 看|门口: looking
        {"他背起书包就走", "tā bēi qǐ shū bāo jiù zǒu"},
        {"小明背好书包出门了", "xiǎo míng bēi hǎo shū bāo chū mén le"},
        {"请把课文背下来", "qǐng bǎ kè wén bèi xià lái"},  // reciting
        {"妈妈在盛饭", "mā ma zài chéng fàn"},
        {"把书还到原处", "bǎ shū huán dào yuán chù"},
        {"他还在看书", "tā hái zài kàn shū"},  // 'still'
        {"我们照了一张相", "wǒ men zhào le yī zhāng xiàng"},
        {"我们互相帮助", "wǒ men hù xiāng bāng zhù"},
        {"这一着棋走得妙", "zhè yī zhāo qí zǒu de miào"},
        {"他们下着棋", "tā men xià zhe qí"},  // the particle after 下
        {"朋友有难，我们要帮", "péng you yǒu nàn  wǒ men yào bāng"},
        {"这道题有难度", "zhè dào tí yǒu nán dù"},  // 难度 is a word
        {"我把瓶塞塞紧", "wǒ bǎ píng sāi sāi jǐn"},
        {"我在家待了一整天", "wǒ zài jiā dāi le yī zhěng tiān"},
    });
}

TEST(PinyinContextTest, CollocationsByResult) {
    expectReadings({
        {"书包带子散了", "shū bāo dài zi sǎn le"},
        {"他的鞋带散开了", "tā de xié dài sàn kāi le"},  // the word 散开 as the dictionary has it
        {"下课了，同学们散了", "xià kè le  tóng xué men sàn le"},  // a crowd dispersing
        {"大风把小树的树枝刮折了", "dà fēng bǎ xiǎo shù de shù zhī guā shé le"},
        {"树枝折了", "shù zhī shé le"},
        {"他把纸折了", "tā bǎ zhǐ zhé le"},  // folding
        {"衣服干了", "yī fu gān le"},
        {"活干完了", "huó gàn wán le"},
        {"我不小心划破了手", "wǒ bù xiǎo xīn huá pò le shǒu"},
        {"计划好了", "jì huà hǎo le"},
        {"鱼刺卡在喉咙里", "yú cì qiǎ zài hóu lóng lǐ"},
        {"他拿着一张卡", "tā ná zhe yī zhāng kǎ"},
        {"弟弟晕车了，一上车就想吐", "dì di yùn chē le  yī shàng chē jiù xiǎng tù"},
        {"他吐了好几次", "tā tù le hǎo jǐ cì"},
        {"小鱼吐泡泡", "xiǎo yú tǔ pào pao"},  // spitting out
    });
}

// Family names where the text shows a name (names.h), and the ordinary words
// that begin with the same characters.
TEST(PinyinContextTest, NamesInContext) {
    expectReadings({
        // after 叫, 名叫, 姓
        {"我的同桌叫任小雨", "wǒ de tóng zhuō jiào rén xiǎo yǔ"},
        {"新来的同学名叫解明", "xīn lái de tóng xué míng jiào xiè míng"},
        {"他叫查明明", "tā jiào zhā míng míng"},
        {"我们班有个同学姓区，叫区家乐", "wǒ men bān yǒu gè tóng xué xìng ōu  jiào ōu jiā lè"},
        {"他姓令狐", "tā xìng líng hú"},
        {"老师叫区长来", "lǎo shī jiào qū zhǎng lái"},  // 区长 is a word
        {"老师叫查一下", "lǎo shī jiào chá yī xià"},  // no given name
        {"他叫华华", "tā jiào huá huá"},  // a doubled pet name
        // before a title
        {"任老师今天给我们布置了一个新任务", "rén lǎo shī jīn tiān gěi wǒ men bù zhì le yī gè xīn rèn wu"},
        {"我们班的仇平同学跑得最快", "wǒ men bān de qiú píng tóng xué pǎo de zuì kuài"},
        {"我们都叫她华阿姨", "wǒ men dōu jiào tā huà ā yí"},
        {"他任老师多年", "tā rèn lǎo shī duō nián"},  // 'serve as'
        {"应同学们的要求", "yìng tóng xué men de yāo qiú"},  // 们: no name
        {"小华同学", "xiǎo huá tóng xué"},  // the given name
        // lists of pupils
        {"今天值日的是任小雨、解明、查文和区家乐", "jīn tiān zhí rì de shì rén xiǎo yǔ  xiè míng  zhā wén hé ōu jiā lè"},
        {"获奖的同学有朴海、缪芳、盖亮和纪红", "huò jiǎng de tóng xué yǒu piáo hǎi  miào fāng  gě liàng hé jǐ hóng"},
        {"王明、单田田去领新书", "wáng míng  shàn tián tián qù lǐng xīn shū"},
        {"查字典、解方程", "chá zì diǎn  jiě fāng chéng"},  // tasks, not names
    });
}

// The ordinary words a name must leave alone, and a name set by the
// teacher's word list, which comes first.
TEST(PinyinContextTest, NamesLeaveWordsAlone) {
    expectReadings({
        {"他叫我完成任务", "tā jiào wǒ wán chéng rèn wu"},
        {"老师帮我们解决问题", "lǎo shī bāng wǒ men jiě jué wèn tí"},
        {"我们去查字典", "wǒ men qù chá zì diǎn"},
        {"这两个字有什么区别", "zhè liǎng gè zì yǒu shén me qū bié"},
        {"她穿得很朴素", "tā chuān de hěn pǔ sù"},
        {"华丽的衣服", "huá lì de yī fu"},
        {"我们要遵守纪律", "wǒ men yào zūn shǒu jì lǜ"},
        {"班主任老师来了", "bān zhǔ rèn lǎo shī lái le"},
        {"小区阿姨", "xiǎo qū ā yí"},
    });
    PinyinOptions o;
    o.words = WordListSegment({{"任小雨", {"rèn", "xiǎo", "yǔ"}}});
    EXPECT_EQ(Pinyin("我的同桌叫任小雨", o), testsupport::SplitSyllables("wǒ de tóng zhuō jiào rèn xiǎo yǔ"));
}

// A character read as a family name only where the text says it is one.
TEST(PinyinContextTest, Surnames) {
    expectReadings({
        {"曾老师来了", "zēng lǎo shī lái le"},
        {"他姓曾", "tā xìng zēng"},
        {"单老师带我们去参观", "shàn lǎo shī dài wǒ men qù cān guān"},
        {"我姓单", "wǒ xìng shàn"},
        {"解叔叔在工作", "xiè shū shu zài gōng zuò"},
        {"他姓解", "tā xìng xiè"},
        {"查老师让我们查字典", "zhā lǎo shī ràng wǒ men chá zì diǎn"},  // the second 查 is the verb
        {"她姓查", "tā xìng zhā"},
        {"仇阿姨笑了", "qiú ā yí xiào le"},
        {"我的好朋友姓仇", "wǒ de hǎo péng you xìng qiú"},
        {"朴先生到了", "piáo xiān sheng dào le"},
        {"他姓朴", "tā xìng piáo"},
        {"区医生很忙", "ōu yī shēng hěn máng"},
        {"他姓区", "tā xìng ōu"},
        {"他曾是老师", "tā céng shì lǎo shī"},  // 'once': no title follows
        {"我们去查老师的名字", "wǒ men qù chá lǎo shī de míng zi"},  // a verb stands before it
    });
}

TEST(PinyinContextTest, MeasureWordsAfterNumerals) {
    expectReadings({
        {"三行诗", "sān háng shī"},
        {"一行人", "yī xíng rén"},  // a party of people: the rule must not fire
        {"千重浪", "qiān chóng làng"},
        {"书包很重", "shū bāo hěn zhòng"},
        {"两只手", "liǎng zhī shǒu"},
        {"我只有铅笔", "wǒ zhǐ yǒu qiān bǐ"},
        {"五个人", "wǔ gè rén"},
        {"这个苹果", "zhè ge píng guǒ"},
        {"一场雪", "yī cháng xuě"},
        {"一场比赛", "yī chǎng bǐ sài"},
    });
}

// Words the segmenter must cut as words, and light tones the dictionary requires.
TEST(PinyinContextTest, WordsAndLightTones) {
    expectReadings({
        {"要好好练字", "yào hǎo hǎo liàn zì"},
        {"这种鸟", "zhè zhǒng niǎo"},
        {"大城市", "dà chéng shì"},
        {"我和朋友商量", "wǒ hé péng you shāng liang"},
        {"买东西", "mǎi dōng xi"},
        {"东西南北", "dōng xī nán běi"},
        {"讲故事", "jiǎng gù shi"},
    });
}

// Everyday sentences and dictation words that used to print wrong, by the
// cause of the fault, with a neighbour where the fix must not reach.
TEST(PinyinContextTest, EverydayFailures) {
    // A character read alone takes the reading that carries most of its use.
    expectReadings({
        {"他只吃了一个", "tā zhǐ chī le yī gè"},        // 只 'only'; the measure word needs a numeral
        {"夹着书包", "jiā zhe shū bāo"},                 // 'hold between'; jiá only in 夹袄
        {"咳了几声", "ké le jǐ shēng"},                  // 'cough'; hāi is an interjection
        {"撒种子", "sǎ zhǒng zi"},                       // 'scatter'; sā is in 撒谎, 撒娇
        {"他在撒谎", "tā zài sā huǎng"},  // the word keeps its sā
        {"铺满了落叶", "pū mǎn le luò yè"},              // 'spread'; pù is the shop (店铺)
        {"载着客人", "zài zhe kè rén"},                  // 'carry'; zǎi is 'record' (记载)
        {"下雨啦", "xià yǔ la"},                         // the particle
    });
    // A lexicon word must not override the everyday reading of its characters.
    expectReadings({
        {"我们都会唱", "wǒ men dōu huì chàng"},          // 都|会 'all can', not dū huì 'metropolis'
        {"生活简朴", "shēng huó jiǎn pǔ"},               // a source's piáo (the surname) was junk
        {"他为人正直", "tā wéi rén zhèng zhí"},           // a pair of common characters kept as a word
        {"我肚子饿了", "wǒ dù zi è le"},                  // unconfirmed dǔ zi (tripe) gives way to CC-CEDICT's
    });
    // Light tones only where the dictionary writes them.
    expectReadings({
        {"土地", "tǔ dì"},                               // tǔ di is 'the local god'
        {"银行家", "yín háng jiā"},                      // 银行|家, not 银|行家 háng jia
        {"眼睛", "yǎn jing"},                            // the dictionary's own light tone stays
    });
    // Word-final 地 after an adjective or a repetition is the particle, also a word alone.
    expectReadings({
        {"慢慢地", "màn màn de"},  // after a repetition
        {"快乐地", "kuài lè de"},  // after an adjective
        {"静悄悄地", "jìng qiāo qiāo de"},  // after ABB
        {"好好地", "hǎo hǎo de"},  // after a repetition that is a word
        {"天和地", "tiān hé dì"},                        // the noun
        {"一块地", "yī kuài dì"},  // the noun after a measure word
    });
    // Readings that depend on the words around them.
    expectReadings({
        {"以他为榜样", "yǐ tā wéi bǎng yàng"},  // 以…为 'take as'; wèi is 'for'
        {"他被选为班长", "tā bèi xuǎn wéi bān zhǎng"},  // 'as' after a verb of choosing
        {"大家都以学习为荣", "dà jiā dōu yǐ xué xí wéi róng"},  // 'be' before 荣
        {"为人民服务", "wèi rén mín fú wù"},             // 'for'
        {"钢笔落在家里", "gāng bǐ là zài jiā lǐ"},       // 'leave behind'
        {"树叶落在地上", "shù yè luò zài dì shàng"},     // falling
        {"扇了扇", "shān le shān"},  // the verb repeated, both halves
        {"这把扇子", "zhè bǎ shàn zi"},  // the fan itself
        {"风车在风中呼呼地转", "fēng chē zài fēng zhōng hū hū de zhuàn"},  // spinning on the spot
        {"他慢慢地转过身", "tā màn màn de zhuǎn guò shēn"},  // turning to a direction
        {"下棋走错了一着", "xià qí zǒu cuò le yī zhāo"},  // a move in chess
        {"他一着急就哭", "tā yī zháo jí jiù kū"},  // 着急 is a word of its own
        {"还来就菊花", "huán lái jiù jú huā"},           // 'come back' (孟浩然)
        {"他还来不来", "tā hái lái bù lái"},  // 'still'
    });
}

// A list of lesson characters: each in its own full tone, the words still
// settling the polyphones; a dictation word keeps its light tones.
TEST(PinyinContextTest, CharacterListsTakeFullTones) {
    const struct {
        const char* text;
        const char* syllables;
    } cases[] = {
        {"清晴眼睛保护害事情让", "qīng qíng yǎn jīng bǎo hù hài shì qíng ràng"},
        {"桌子", "zhuō zǐ"},             // the suffix alone in its own tone
        {"银行", "yín háng"},            // a word: the polyphone by context
        {"快乐地", "kuài lè de"},        // 地 has no toned de: the particle stays
        {"我们走了", "wǒ men zǒu le"},   // 们 and 了 are light on their own
        {"一会儿", "yī huì ér"},         // the erhua r back on its 儿
        {"一个不对", "yī gè bù duì"},    // 一 and 不 in their citation tones
    };
    PinyinOptionsScope textbook(PinyinOptions{PinyinStyle::Textbook, nullptr});
    for (const auto& c : cases)
        EXPECT_EQ(CharacterListPinyin(c.text), testsupport::SplitSyllables(c.syllables)) << c.text;
    EXPECT_EQ(Pinyin("眼睛"), testsupport::SplitSyllables("yǎn jing"));  // running text: unchanged
    // What the sheets take: characters for the character sheets, words for the word sheets.
    EXPECT_EQ(parserTerms("眼睛", true).front().pinyins, testsupport::SplitSyllables("yǎn jīng"));
    EXPECT_EQ(parserTerms("眼睛").front().pinyins, testsupport::SplitSyllables("yǎn jing"));
}

TEST(PinyinContextTest, EveryRuleIsCovered) {
    // The cases above cover each rule of the table; a new rule needs its own case.
    EXPECT_EQ(ContextRuleCount(), 78u);
    EXPECT_EQ(CollocationCount(), 29u);
    EXPECT_EQ(SurnameCount(), 27u);
}

// The same texts in both conventions: 一 and 不 differ, nothing else.
TEST(PinyinContextTest, Conventions) {
    const struct {
        const char* text;
        const char* dictionary;
        const char* textbook;
    } cases[] = {
        {"一个人", "yī gè rén", "yí gè rén"},
        {"一起走", "yī qǐ zǒu", "yì qǐ zǒu"},
        {"一天", "yī tiān", "yì tiān"},
        {"一年级", "yī nián jí", "yī nián jí"},  // ordinal
        {"第一名", "dì yī míng", "dì yī míng"},
        {"统一", "tǒng yī", "tǒng yī"},  // end of a word
        {"一二三", "yī èr sān", "yī èr sān"},  // counting
        {"不对", "bù duì", "bú duì"},
        {"不好", "bù hǎo", "bù hǎo"},
        {"不是", "bù shì", "bú shì"},
        {"看一看", "kàn yi kàn", "kàn yi kàn"},  // light in both
        {"对不起", "duì bu qǐ", "duì bu qǐ"},
        {"一会儿", "yī huìr ", "yí huìr "},  // 儿 joins the syllable before it
        {"花儿", "huār ", "huār "},
        {"女儿", "nǚ ér", "nǚ ér"},  // no erhua
    };
    PinyinOptions d, t;
    t.style = PinyinStyle::Textbook;
    for (const auto& c : cases) {
        EXPECT_EQ(Pinyin(c.text, d), testsupport::SplitSyllables(c.dictionary)) << c.text;
        EXPECT_EQ(Pinyin(c.text, t), testsupport::SplitSyllables(c.textbook)) << c.text;
    }
    // The thread's options, as a sheet sets them.
    {
        PinyinOptionsScope scope(t);
        EXPECT_EQ(Pinyin("不对"), testsupport::SplitSyllables("bú duì"));
    }
    EXPECT_EQ(Pinyin("不对"), testsupport::SplitSyllables("bù duì"));
}

TEST(PinyinContextTest, StyleNames) {
    bool ok = false;
    EXPECT_EQ(PinyinStyleFromName("课文", &ok), PinyinStyle::Textbook);
    EXPECT_TRUE(ok);
    EXPECT_EQ(PinyinStyleFromName("textbook", &ok), PinyinStyle::Textbook);
    EXPECT_EQ(PinyinStyleFromName("本音", &ok), PinyinStyle::Dictionary);
    EXPECT_EQ(PinyinStyleFromName("bogus", &ok), PinyinStyle::Dictionary);
    EXPECT_FALSE(ok);
}

TEST(PinyinContextTest, SettingsKeepTheConvention) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string file = dir + "/app.dat";
    writeFile(file, "[General]\npinyinStyle=textbook\n");
    EXPECT_EQ(ReadSettingsFile(file).PinyinConvention, PinyinStyle::Textbook);
    writeFile(file, "[General]\npinyinStyle=something-else\n");
    EXPECT_EQ(ReadSettingsFile(file).PinyinConvention, PinyinStyle::Dictionary);  // unknown: the default
    InitSettingsFrom(file, "");
    Settings s;
    s.PinyinConvention = PinyinStyle::Textbook;
    EXPECT_EQ(SaveSettings(s), "");
    EXPECT_EQ(ReadSettingsFile(file).PinyinConvention, PinyinStyle::Textbook);
    settings = Settings{};
}

TEST(PinyinContextTest, SyllablesOfTheWordList) {
    const struct {
        const char* in;
        const char* out;  // empty: not a syllable
    } cases[] = {
        {"yín", "yín"}, {"yin2", "yín"}, {"LV4", "lǜ"}, {"nu:3", "nǚ"}, {"de5", "de"},
        {"guo", "guo"}, {"xiong1", "xiōng"}, {"hxng", ""}, {"yín2", ""}, {"abc", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeSyllable(c.in), c.out) << c.in;
}

// Every kind of bad line is reported with its number; good lines stay usable.
TEST(PinyinContextTest, WordListBadLines) {
    const WordList list = ParseWordList(
        "\xEF\xBB\xBF# my words\n"
        "银行 yín háng\n"
        "\n"
        "银行卡\n"                 // 4: no syllables
        "abc a b c\n"             // 5: not Chinese
        "长城 cháng\n"            // 6: too few syllables
        "长城 chang2 cheng2 ya\n"  // 7: too many
        "重庆 chóng qxng\n"        // 8: not a syllable
        "行长 hang2 zhang3\n"
        "行长 háng zhǎng\n");     // a later line replaces an earlier one
    ASSERT_EQ(list.problems.size(), 5u);
    const int lines[] = {4, 5, 6, 7, 8};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list.problems[i].line, lines[i]) << list.problems[i].message;
    EXPECT_NE(list.problems[4].message.find("qxng"), std::string::npos);
    ASSERT_EQ(list.words.size(), 2u);
    EXPECT_EQ(FormatUserWord(list.words[0]), "银行 yín háng");
    EXPECT_EQ(FormatUserWord(list.words[1]), "行长 háng zhǎng");
}

// A word typed without any tone (快乐 kuai le) is used as typed, in light
// tones, but warned about with its line; light tones asked for with 5, a
// single syllable, or a word with one marked syllable are not.
TEST(PinyinContextTest, WordListWarnsOfWordsWithoutTones) {
    const WordList list = ParseWordList(
        "快乐 kuai le\n"         // 1: warned
        "了 le\n"                // a particle alone: its light tone is meant
        "朋友 péng you\n"        // one tone is enough
        "东西 dong1 xi5\n"
        "妈妈 ma5 ma5\n"         // light tones written out
        "好好 hao hao\n"         // 6: warned
        "长城 chang cheng ya\n");  // 7: a bad line, not a warning
    ASSERT_EQ(list.problems.size(), 1u);
    ASSERT_EQ(list.warnings.size(), 2u);
    EXPECT_EQ(list.warnings[0].line, 1);
    EXPECT_EQ(list.warnings[0].text, "快乐 kuai le");
    EXPECT_NE(list.warnings[0].message.find("no tone marks"), std::string::npos);
    EXPECT_EQ(list.warnings[1].line, 6);
    // Used as typed all the same.
    ASSERT_EQ(list.words.size(), 6u);
    EXPECT_EQ(FormatUserWord(list.words[0]), "快乐 kuai le");

    // The command line names the file and the line.
    const std::string dir = testsupport::MakeTempDir();
    {
        std::FILE* f = std::fopen((dir + "/words.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("银行 yín háng\n快乐 kuai le\n", f);
        std::fclose(f);
    }
    int status = -1;
    const std::string out = testsupport::RunCli(
        "sheet terms -o " + dir + "/t.pdf --text 快乐 --dict " + dir + "/words.txt", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(dir + "/words.txt:2: warning: no tone marks: 快乐 kuai le"), std::string::npos) << out;
}

// The teacher's words come before the lexicon, the rules and the convention.
TEST(PinyinContextTest, WordListComesFirst) {
    const WordList list = ParseWordList("银行 yín xíng\n一个 yī gè\n会儿 huì r\n");
    ASSERT_TRUE(list.problems.empty());
    PinyinOptions o;
    o.style = PinyinStyle::Textbook;
    o.words = WordListSegment(list.words);
    EXPECT_EQ(Pinyin("我去银行", o), testsupport::SplitSyllables("wǒ qù yín xíng"));
    EXPECT_EQ(Pinyin("一个", o), testsupport::SplitSyllables("yī gè"));  // as written, though 课文 would say yí
    EXPECT_EQ(Pinyin("不对", o), testsupport::SplitSyllables("bú duì"));  // the rest still follows the convention
    PinyinOptions plain;
    EXPECT_EQ(Pinyin("我去银行", plain), testsupport::SplitSyllables("wǒ qù yín háng"));
}

TEST(PinyinContextTest, WordListFileWrittenWhole) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string file = dir + "/sub/words.txt";  // the folder is made
    writeFile(dir + "/old.txt", "");
    std::vector<UserWord> words(2);
    ASSERT_EQ(CheckUserWord("银行", "yin2 hang2", &words[0]), "");
    ASSERT_EQ(CheckUserWord("长城", "cháng chéng", &words[1]), "");
    ASSERT_EQ(WriteWordListFile(file, words), "");
    std::string error;
    WordList back = ReadWordListFile(file, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(back.words.size(), 2u);
    EXPECT_EQ(FormatUserWord(back.words[0]), "银行 yín háng");
    words.pop_back();
    ASSERT_EQ(WriteWordListFile(file, words), "");
    EXPECT_EQ(ReadWordListFile(file, &error).words.size(), 1u);  // replaced, not appended
    EXPECT_TRUE(ReadWordListFile(dir + "/missing.txt", &error).words.empty());
    EXPECT_NE(WriteWordListFile(dir + "/old.txt/x.txt", words), "");  // a file where the folder should be
}

TEST(PinyinContextTest, WordListDialogAddsChangesRemoves) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string file = dir + "/words.txt";
    writeFile(file, "银行 yín háng\n坏行 xxx yyy\n");
    WordListDialog d(nullptr, file);
    EXPECT_NE(d.problemsLabel()->text().indexOf(QStringLiteral("第 2 行")), -1) << d.problemsLabel()->text().toStdString();
    EXPECT_NE(d.addOrChange(QStringLiteral("重庆"), QStringLiteral("chong qing qing")), "");
    EXPECT_EQ(d.words().size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(file), "银行 yín háng\n坏行 xxx yyy\n");  // nothing written
    EXPECT_EQ(d.addOrChange(QStringLiteral("重庆"), QStringLiteral("chong2 qing4")), "");
    EXPECT_EQ(d.addOrChange(QStringLiteral("银行"), QStringLiteral("yín xíng")), "");  // changed
    std::string error;
    WordList saved = ReadWordListFile(file, &error);
    // The line that could not be read stays in the file as it was.
    ASSERT_EQ(saved.problems.size(), 1u);
    EXPECT_EQ(saved.problems[0].text, "坏行 xxx yyy");
    ASSERT_EQ(saved.words.size(), 2u);
    EXPECT_EQ(FormatUserWord(saved.words[0]), "银行 yín xíng");
    EXPECT_EQ(FormatUserWord(saved.words[1]), "重庆 chóng qìng");
    EXPECT_TRUE(d.remove(QStringLiteral("银行")));
    EXPECT_FALSE(d.remove(QStringLiteral("银行")));
    EXPECT_EQ(ReadWordListFile(file, &error).words.size(), 1u);
}

// A teacher's comments and blank lines group the words; editing in the
// dialog used to write the words alone and drop them.
TEST(PinyinContextTest, WordListDialogKeepsTheTeachersCommentsInPlace) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string file = dir + "/words.txt";
    writeFile(file, "# 第一单元\r\n银行 yín háng\r\n长城 cháng chéng\r\n\r\n# 第二单元\r\n重庆 chóng qìng\r\n");
    {
        WordListDialog d(nullptr, file);
        EXPECT_EQ(d.addOrChange(QStringLiteral("银行"), QStringLiteral("yín xíng")), "");  // changed in place
        EXPECT_TRUE(d.remove(QStringLiteral("长城")));
        EXPECT_EQ(d.addOrChange(QStringLiteral("音乐"), QStringLiteral("yīn yuè")), "");  // new: at the end
    }
    const std::string expected =
        "# 词表：每行一个词语和它的拼音，每个字一个音节（如：银行 yín háng）\n"
        "# 第一单元\n银行 yín xíng\n\n# 第二单元\n重庆 chóng qìng\n音乐 yīn yuè\n";
    EXPECT_EQ(testsupport::ReadFile(file), expected);
    // Read and saved again, nothing moves and our own header is not doubled.
    WordListDialog again(nullptr, file);
    EXPECT_EQ(again.addOrChange(QStringLiteral("音乐"), QStringLiteral("yīn yuè")), "");
    EXPECT_EQ(testsupport::ReadFile(file), expected);
}

// What the word-list dialog says, in Chinese, for each way a word or a
// line can be wrong; and the lines it cannot read are shown with their
// text and kept in the file through every change.
TEST(PinyinContextTest, WordListDialogSpeaksChineseAndKeepsBadLines) {
    struct Case {
        const char* word;
        const char* syllables;
        const char* says;
    };
    const Case cases[] = {
        {"", "yin", "词语是空的"},
        {"银a", "yin a", "“a”不是汉字"},
        {"银行", "yin", "2 个字，却有 1 个音节（每个字一个音节）"},
        {"银行", "yin xyz", "“xyz”不是拼音音节"},
    };
    const std::string dir = testsupport::MakeTempDir();
    const std::string file = dir + "/words.txt";
    writeFile(file, "银行 yín háng\n长城 chang\n坏\n");
    WordListDialog d(nullptr, file);
    const QString problems = d.problemsLabel()->text();
    EXPECT_TRUE(problems.contains(QStringLiteral("第 2 行“长城 chang”：2 个字，却有 1 个音节"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("第 3 行“坏”：应是一个词语和它的拼音（如“银行 yín háng”）")))
        << problems.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_NE(d.addOrChange(QString::fromUtf8(c.word), QString::fromUtf8(c.syllables)), "");
        EXPECT_EQ(d.messageLabel()->text().toStdString(), std::string("没有保存：") + c.says);
    }
    // None of the English the messages are made of (pinyin aside).
    const QRegularExpression english(QStringLiteral("syllable|character|empty|expected|cannot|word|line"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (QLabel* label : d.findChildren<QLabel*>())
        EXPECT_FALSE(english.match(label->text().remove(QString::fromStdString(file))).hasMatch())
            << label->text().toStdString();

    EXPECT_EQ(d.addOrChange(QStringLiteral("人民"), QStringLiteral("ren2 min2")), "");
    EXPECT_TRUE(d.remove(QStringLiteral("银行")));
    const std::string kept = testsupport::ReadFile(file);
    EXPECT_NE(kept.find("\n长城 chang\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n坏\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("人民 rén mín"), std::string::npos) << kept;
    EXPECT_TRUE(d.problemsLabel()->isVisibleTo(&d)) << "the unread lines are no longer shown";
}

TEST(PinyinContextTest, CliStyleAndDict) {
    int status = -1;
    EXPECT_EQ(testsupport::RunCli("pinyin --pinyin-style 课文 一起", &status), "yì qǐ\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testsupport::RunCli("pinyin 一会儿好", &status), "yī huìr  hǎo\n");  // one token per character
    testsupport::RunCli("pinyin --pinyin-style 古文 一起", &status);
    EXPECT_EQ(status, 2);

    const std::string dir = testsupport::MakeTempDir();
    writeFile(dir + "/good.txt", "银行 yín xíng\n");
    EXPECT_EQ(testsupport::RunCli("pinyin --dict " + dir + "/good.txt 去银行", &status), "qù yín xíng\n");
    EXPECT_EQ(status, 0);
    writeFile(dir + "/bad.txt", "银行 yín xíng\n\n长城 chang\n");
    const std::string out = testsupport::RunCli("pinyin --dict " + dir + "/bad.txt 去银行", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("bad.txt:3:"), std::string::npos) << out;
    testsupport::RunCli("sheet terms --dict " + dir + "/bad.txt --text 银行 -o " + dir + "/x.pdf", &status);
    EXPECT_EQ(status, 1);
}

TEST(PinyinContextTest, SettingsDialogStoresTheConvention) {
    const std::string file = testsupport::MakeTempDir() + "/app.dat";
    InitSettingsFrom(file, "");
    ShowSettings();
    settingsDialog* d = currentSettingsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->PyRadioBtnDictionary->isChecked());  // the default
    ASSERT_NE(d->WordListButton, nullptr);
    d->PyRadioBtnTextbook->setChecked(true);
    submitSettings();
    EXPECT_EQ(settings.PinyinConvention, PinyinStyle::Textbook);
    EXPECT_EQ(ReadSettingsFile(file).PinyinConvention, PinyinStyle::Textbook);
    ShowSettings();
    EXPECT_TRUE(currentSettingsDialog()->PyRadioBtnTextbook->isChecked());
    currentSettingsDialog()->dialog->close();
    settings = Settings{};
}

// The answer page joins the syllables of a word; a 儿 without a syllable adds no blank.
TEST(PinyinContextTest, AnswerTextSkipsTheSilentErhua) {
    Term t;
    t.chars = {U'一', U'会', U'儿'};
    PinyinOptions o;
    o.style = PinyinStyle::Textbook;
    t.pinyins = Pinyin("一会儿", o);
    EXPECT_EQ(PinyinAnswerText(t), "yí huìr");
}
