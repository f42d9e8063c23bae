// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>

#include "cli/commands.h"
#include "helper/utils.h"

using namespace rariro;

// One page of the frame with a line in each font: a quick look at what the
// fonts and the page furniture give.
int cmdSample(const CliArgs& args) {
    const char* usage =
        "Usage: rariro-cli sample -o OUT.pdf\n"
        "A page with title, footer, page number and a line in each font.\n"
        "Options:\n"
        "  -o, --output FILE    the page (PDF)\n"
        "  -h, --help           this text\n";
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i].rfind("--output=", 0) == 0) {
            out = args[i].substr(9);
        } else {
            return UsageError("sample", "unexpected '" + args[i] + "'");
        }
    }
    if (out.empty()) {
        return UsageError("sample", "missing -o OUT.pdf");
    }
    struct Line { const char* family; const char* text; };
    const Line lines[] = {
        {"kaiti", "kaiti 楷体：天地人，你我他。一二三四五，上下口耳目。"},
        {"songti", "songti 宋体：天地人，你我他。一二三四五，上下口耳目。"},
        {"puhuiti", "puhuiti 黑体：天地人，你我他。一二三四五，上下口耳目。"},
        {"shoushuti", "shoushuti 手书体：天地人，你我他。一二三四五，上下口耳目。"},
        {"pinyin", "pinyin: tiān dì rén nǐ wǒ tā lǜ nǚ ǖǘǚǜ ê ńň"},
        {"handwriting", "handwriting: The quick brown fox jumps over the lazy dog."},
        {"hengshuiti", "hengshuiti: The quick brown fox jumps over the lazy dog."},
        {"numbers", "numbers: 12+35= 7×8= 56÷8= ①②⑳㉑㉟㊱㊿"},
        {"bushou", "亻氵扌艹宀辶"},
    };
    try {
        RuredGenerator g;
        g.OutputFileName = out;
        // The frame's own two families must load; any other family that
        // does not is reported and left off the page.
        std::vector<std::string> families = {"kaiti", "puhuiti"};
        for (const Line& l : lines) {
            const std::string fam = l.family;
            if (fam == "kaiti" || fam == "puhuiti") continue;
            try {
                GetFontBytes(fam);
                families.push_back(fam);
            } catch (const SheetError& e) {
                Say(e.what());
            }
        }
        NewDocument(g, families);
        g.leftUpCorner = {43, 52};
        g.title = filterChars("Rariro字帖 字体样张", 28);
        drawPageFurniture(g, 0, 1, 504, 504, 770, 30);
        double y = 52 + 40;
        for (const Line& l : lines) {
            if (std::find(families.begin(), families.end(), l.family) == families.end()) continue;
            g.pdf->SetFont(l.family, 16);
            g.pdf->SetTextColor(0, 0, 0);
            g.pdf->Text(43, y, l.text);
            y += 40;
        }
        WriteDocument(g);
    } catch (const SheetError& e) {
        Say(e.what());
        return 1;
    }
    return 0;
}
