// SPDX-License-Identifier: GPL-3.0-or-later
// Scores the pinyin on a polyphone benchmark in the CPP format (Park & Lee,
// Interspeech 2020: NAME.sent holds one sentence a line with the labelled
// character between two ▁ marks, NAME.lb its reading in numbered pinyin,
// ü as u:). The data is not part of this repository; get it from
// https://github.com/kakaobrain/g2pM (data/, Apache-2.0).
//
//   rariro-polyphone-eval DIR SPLIT [--dump FILE]
//
// Prints the share of labelled characters read right by the program with and
// without the context model, by where the reading came from, and on the
// characters of level 1 of the 通用规范汉字表. --dump writes one line per item
// for reading the errors: the model's own choice, its probability and that of
// the program's reading, the default reading, the model's probability of each
// of the character's readings, then text, character, position, gold, the
// program without and with the model, and where the reading came from.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "helper/hanzi_table.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/polyphoneModel.h"
#include "helper/pinyin/wordList.h"
#include "helper/utf8.h"

namespace {

const char* sourceName(rariro::PinyinSource s) {
    switch (s) {
        case rariro::PinyinSource::Default: return "default";
        case rariro::PinyinSource::Model: return "model";
        case rariro::PinyinSource::Word: return "word";
        case rariro::PinyinSource::Rule: return "rule";
        case rariro::PinyinSource::Collocation: return "collocation";
        case rariro::PinyinSource::Name: return "name";
        case rariro::PinyinSource::Teacher: return "teacher";
    }
    return "?";
}

struct Tally {
    int n = 0, base = 0, model = 0;
    void add(bool b, bool m) {
        ++n;
        base += b;
        model += m;
    }
};

std::set<char32_t> levelOne() {
    std::set<char32_t> out;
    const std::vector<char32_t> chars = rariro::DecodeUtf8(rariro::kHanziChars);
    for (size_t i = 0; i < chars.size() && rariro::kHanziLevel[i]; ++i)
        if (rariro::kHanziLevel[i] == '1') out.insert(chars[i]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--dump")) {
        std::fprintf(stderr, "Usage: rariro-polyphone-eval DIR SPLIT [--dump FILE]\n");
        return 2;
    }
    const std::string base = std::string(argv[1]) + "/" + argv[2];
    std::ifstream sent(base + ".sent"), lb(base + ".lb");
    if (!sent || !lb) {
        std::fprintf(stderr, "Cannot read %s.sent and %s.lb\n", base.c_str(), base.c_str());
        return 1;
    }
    std::ofstream dump;
    if (argc == 5) dump.open(argv[4]);
    if (!rariro::PolyphoneModel::Shared()) {
        std::fprintf(stderr, "No context model (%s)\n", rariro::PolyphoneModel::DefaultPath().c_str());
        return 1;
    }
    const std::set<char32_t> level1 = levelOne();
    rariro::PinyinOptions without, with;
    without.contextModel = false;
    Tally all, l1, lightAsCitation;
    std::map<std::string, Tally> bySource;
    std::string s, label;
    int skipped = 0;
    while (std::getline(sent, s) && std::getline(lb, label)) {
        std::vector<char32_t> cps = rariro::DecodeUtf8(s);
        size_t at = cps.size();
        std::vector<char32_t> plain;
        for (char32_t c : cps) {
            if (c == U'▁') {
                if (at == cps.size()) at = plain.size();
                continue;
            }
            plain.push_back(c);
        }
        if (at >= plain.size()) {
            ++skipped;
            continue;
        }
        const std::string text = rariro::EncodeUtf8(plain);
        const std::string gold = rariro::NormalizeSyllable(label);
        const std::vector<rariro::PinyinSlot> a = rariro::PinyinDetail(text, without);
        const std::vector<rariro::PinyinSlot> b = rariro::PinyinDetail(text, with);
        if (a.size() != plain.size() || b.size() != plain.size()) {
            ++skipped;
            continue;
        }
        // The 儿 of erhua joins the syllable before it; score the syllable itself.
        auto bare = [](std::string x) {
            if (x.size() > 1 && x.back() == 'r' && x != "ér" && x != "èr" && x != "ěr") x.pop_back();
            return x;
        };
        const std::string pa = bare(a[at].syllable), pb = bare(b[at].syllable);
        const bool okA = pa == gold, okB = pb == gold;
        all.add(okA, okB);
        // The benchmark writes every syllable in its citation tone; where the
        // dictionary makes it light (认识 rèn shi), count the light one too.
        auto citation = [&](const std::string& x) {
            const int tone = rariro::SyllableTone(gold);
            return x == gold || (rariro::SyllableTone(x) == 0 && tone > 0 &&
                                 rariro::NormalizeSyllable(x + std::to_string(tone)) == gold);
        };
        lightAsCitation.add(citation(pa), citation(pb));
        if (level1.count(plain[at])) l1.add(okA, okB);
        bySource[sourceName(b[at].source)].add(okA, okB);
        if (dump) {
            // What the model alone would choose, and how sure it is.
            const rariro::PolyphoneModel* model = rariro::PolyphoneModel::Shared();
            const std::vector<std::string> readings = rariro::SinglePinyin(plain[at]);
            std::string alone, scores;
            float p = 0, pProgram = 0;
            for (const auto& [reading, prob] : model->Scores(plain, at)) {
                for (const std::string& r : readings)
                    if (r == reading) {
                        scores += (scores.empty() ? "" : ",") + r + ":" + std::to_string(prob);
                        if (prob > p) {
                            p = prob;
                            alone = reading;
                        }
                    }
                if (reading == pa) pProgram = prob;
            }
            dump << alone << '\t' << p << '\t' << pProgram << '\t' << readings[0] << '\t' << scores << '\t' << text << '\t' << rariro::EncodeUtf8(plain[at]) << '\t' << at << '\t' << gold << '\t' << pa << '\t'
                 << pb << '\t' << sourceName(b[at].source) << '\n';
        }
    }
    auto pct = [](int k, int n) { return n ? 100.0 * k / n : 0.0; };
    std::printf("%s: %d items (%d skipped)\n", argv[2], all.n, skipped);
    std::printf("  %-16s %6s %9s %9s\n", "", "items", "no model", "model");
    std::printf("  %-16s %6d %8.2f%% %8.2f%%\n", "all", all.n, pct(all.base, all.n), pct(all.model, all.n));
    std::printf("  %-16s %6d %8.2f%% %8.2f%%\n", "level 1", l1.n, pct(l1.base, l1.n), pct(l1.model, l1.n));
    std::printf("  %-16s %6d %8.2f%% %8.2f%%\n", "light = citation", lightAsCitation.n,
                pct(lightAsCitation.base, lightAsCitation.n), pct(lightAsCitation.model, lightAsCitation.n));
    for (const auto& [name, t] : bySource)
        std::printf("  from %-11s %6d %8.2f%% %8.2f%%\n", name.c_str(), t.n, pct(t.base, t.n), pct(t.model, t.n));
    return 0;
}
