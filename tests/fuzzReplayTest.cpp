// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every seed input (fuzz/corpus/<target>/) and every input that once
// crashed a fuzz target (fuzz/crashes/<target>/) through the targets' own
// entry functions, so the plain test suite keeps each fixed fault fixed.
// Under a sanitizer build this also catches memory faults on those inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/targets.h"

namespace fs = std::filesystem;
using rariro::fuzz::Target;

namespace {

const fs::path kFuzzDir = fs::path(RARIRO_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputsOf(const std::string& kind, const std::string& target) {
    std::vector<fs::path> files;
    const fs::path dir = kFuzzDir / kind / target;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every folder of inputs belongs to a target: a misspelt folder would
// silently never be replayed.
TEST(FuzzInputs, EveryFolderNamesATarget) {
    for (const char* kind : {"corpus", "crashes"}) {
        const fs::path root = kFuzzDir / kind;
        if (!fs::is_directory(root)) continue;
        for (const auto& e : fs::directory_iterator(root)) {
            if (!e.is_directory()) continue;
            EXPECT_NE(rariro::fuzz::FindTarget(e.path().filename().string()), nullptr) << e.path();
        }
    }
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndPastCrashesRunClean) {
    const Target& t = GetParam();
    std::vector<fs::path> files = inputsOf("corpus", t.name);
    EXPECT_FALSE(files.empty()) << "no seed inputs for " << t.name;
    const std::vector<fs::path> crashes = inputsOf("crashes", t.name);
    files.insert(files.end(), crashes.begin(), crashes.end());
    for (const fs::path& f : files) {
        const std::string bytes = readFile(f);
        try {
            t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << f << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << f << ": an exception of unknown type";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(rariro::fuzz::Targets()),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
