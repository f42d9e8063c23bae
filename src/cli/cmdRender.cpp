// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

// The render program: beside rariro-cli in the build tree, in the program's
// own library folder when installed (bin/ and lib/rariro/ under one prefix).
std::string renderProgram() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
    dir = dir.substr(0, dir.rfind('/'));
    const std::string beside = dir + "/rariro-render";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return dir + "/../lib/rariro/rariro-render";
}

}  // namespace

// `render` is a program of its own (src/render), the only one that loads
// Poppler: the other commands start without it. It takes this process's
// place, so its output and exit status are the command's; main() starts it
// before anything else is set up.
int cmdRender(const CliArgs& args) {
    const std::string program = renderProgram();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::fprintf(stderr, "rariro-cli render: cannot start [%s]: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
