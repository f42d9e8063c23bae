// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back the straight lines a page strokes: every segment of the
// paths painted with "S", with the stroke colour, width and dash in force.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct Segment {
    double x1, y1, x2, y2;  // points, origin top-left, y downwards
    double width;
    std::vector<double> dash;  // empty = solid
    int r, g, b;               // stroke colour, 0-255
    bool vertical() const { return x1 == x2; }
    bool horizontal() const { return y1 == y2; }
};

// The stroked segments of a decoded content stream (PageContent), in the
// order they are painted. Assumes, as Fills does, that the content's only
// transforms are the page flip cairo writes and the translations of
// drawings placed again (PageContent inlines them), so that path
// coordinates plus those translations are page coordinates. Curves are
// skipped.
std::vector<Segment> StrokedSegments(const std::string& content);

}  // namespace testsupport
