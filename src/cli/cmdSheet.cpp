#include <cstdio>

#include "cli/commands.h"

int cmdSheet(const CliArgs& args) {
    if (args.empty() || args[0] == "--help") {
        std::fprintf(args.empty() ? stderr : stdout,
                     "Usage: rariro-cli sheet KIND -o OUT.pdf [--preview OUT.png] [options]\n"
                     "KIND: hanzi, article, terms, phonetic, english, math\n");
        return args.empty() ? 2 : 0;
    }
    std::fprintf(stderr, "rariro-cli: sheet kind '%s' is not built yet\n", args[0].c_str());
    return 2;
}
