// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdfLines.h"

#include <cstdlib>
#include <sstream>

namespace testsupport {

namespace {

struct State {
    double ox = 0, oy = 0;  // translation of a drawing placed with "1 0 0 1 tx ty cm"
    double width = 1;
    std::vector<double> dash;
    int r = 0, g = 0, b = 0;
};

int channel(double v) { return static_cast<int>(v * 255 + 0.5); }

}  // namespace

std::vector<Segment> StrokedSegments(const std::string& content) {
    // Brackets of dash arrays become tokens of their own.
    std::string text;
    text.reserve(content.size());
    for (char c : content) {
        if (c == '[' || c == ']') {
            text += ' ';
            text += c;
            text += ' ';
        } else {
            text += c;
        }
    }

    std::vector<Segment> out, path;
    std::vector<State> saved;
    State st;
    std::vector<double> nums, array;
    bool inArray = false;
    double cx = 0, cy = 0;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        const double v = std::strtod(tok.c_str(), &end);
        if (end && *end == 0 && end != tok.c_str()) {
            (inArray ? array : nums).push_back(v);
            continue;
        }
        if (tok == "[") {
            inArray = true;
            array.clear();
            continue;
        }
        if (tok == "]") {
            inArray = false;
            continue;
        }
        const size_t n = nums.size();
        if (tok == "q") {
            saved.push_back(st);
        } else if (tok == "Q") {
            if (!saved.empty()) {
                st = saved.back();
                saved.pop_back();
            }
        } else if (tok == "cm" && n >= 6 && nums[n - 6] == 1 && nums[n - 5] == 0 && nums[n - 4] == 0 &&
                   nums[n - 3] == 1) {
            st.ox += nums[n - 2];
            st.oy += nums[n - 1];
        } else if (tok == "w" && n >= 1) {
            st.width = nums[n - 1];
        } else if (tok == "d") {
            st.dash = array;
        } else if (tok == "RG" && n >= 3) {
            st.r = channel(nums[n - 3]);
            st.g = channel(nums[n - 2]);
            st.b = channel(nums[n - 1]);
        } else if (tok == "m" && n >= 2) {
            cx = nums[n - 2] + st.ox;
            cy = nums[n - 1] + st.oy;
        } else if (tok == "l" && n >= 2) {
            path.push_back({cx, cy, nums[n - 2] + st.ox, nums[n - 1] + st.oy, 0, {}, 0, 0, 0});
            cx = nums[n - 2] + st.ox;
            cy = nums[n - 1] + st.oy;
        } else if (tok == "S") {
            for (Segment s : path) {
                s.width = st.width;
                s.dash = st.dash;
                s.r = st.r;
                s.g = st.g;
                s.b = st.b;
                out.push_back(s);
            }
            path.clear();
        } else if (tok == "n" || tok == "f" || tok == "f*" || tok == "B" || tok == "b" || tok == "s") {
            path.clear();
        }
        nums.clear();
    }
    return out;
}

}  // namespace testsupport
