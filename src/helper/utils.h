// SPDX-License-Identifier: GPL-3.0-or-later
// The frame every sheet template shares: the generator record, the font
// table and cache, the program data folder, the title/text filter, the style
// reset and the page furniture (title, footer, page number).
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "helper/pdfWriter.h"
#include "helper/utf8.h"

namespace rariro {

// The one error type of sheet generation: what made a sheet impossible,
// with the message shown to the user.
class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Point {
    double X = 0, Y = 0;
};

// Colour constants shared by all templates.
inline constexpr RGB footerTextColor{211, 211, 211};
inline constexpr RGB pageNumberColor{150, 150, 150};
inline constexpr RGB modelTextColor{0, 0, 0};
inline constexpr RGB grayColor{150, 150, 150};
inline constexpr RGB gridColorBlack{0, 0, 0};
inline constexpr RGB gridColorBlue{27, 95, 150};
inline constexpr RGB gridColorRed{156, 48, 48};
inline constexpr RGB defaultStrokeColor{234, 120, 120};

// Registers the resources compiled into the core (fonts, images).
void InitCoreResources();

// The maker's web domain and address (a build-time setting).
const std::string& MakerDomain();
const std::string& MakerUrl();
// "Rariro字帖 " followed by the maker's domain.
const std::string& footerText();

// The record every template embeds.
struct RuredGenerator {
    std::unique_ptr<PdfWriter> pdf;
    std::string OutputFileName;
    Point leftUpCorner;
    std::string title;
    RGB gridColor = gridColorBlue;
    RGB strokeColor = defaultStrokeColor;
    // Set by the caller before SaveAdv, like OutputFileName. A request
    // (SheetRequest) asks for the name line unless told not to; the bare
    // template draws only its own layout.
    bool nameLine = false;       // the pupil's 姓名/班级/日期 line on every page
    bool duplexBinding = false;  // printed on both sides: even pages mirror the margin
    // Where odd pages put the sheet origin, how wide the sheet is from it,
    // and how far book binding moved it (SetSheetCorner); every page takes
    // its own leftUpCorner from these as it begins.
    Point sheetCorner;
    double sheetWidth = 504;
    double bindingShift = 0;
    bool sheetPlaced = false;  // false: pages keep the leftUpCorner a caller set
    // Put before the page number ("答案 1 / 3"): answer pages are numbered
    // on their own.
    std::string pageNumberLabel;
};

// What answer pages put before their own page numbers.
inline constexpr const char* answerPageLabel = "答案 ";

// Frame values of one template: page origin with and without book binding,
// title limit (0 = no title), title centring width W, footer right edge Wf,
// footer/page-number baseline offset H, absolute title baseline Yt.
// nameBaseline: absolute baseline of the pupil's name line in the free band
// between the title and the content (0: none); nameScore adds "得分";
// width: how far right of the origin the sheet reaches (0: the wider of W
// and Wf), which a mirrored even page keeps from the right edge.
struct FrameValues {
    Point cornerBinding;
    Point cornerPlain;
    int titleMax;
    double W, Wf, H, Yt;
    double nameBaseline = 0;
    bool nameScore = false;
    double width = 0;
    Point corner(bool bookBinding) const { return bookBinding ? cornerBinding : cornerPlain; }
    double sheetWidth() const { return width > 0 ? width : std::max(W, Wf); }
};

// Sets the sheet origin of odd pages (and leftUpCorner) from the frame and
// the binding flag. With g.duplexBinding, every even page that
// drawPageFurniture begins mirrors it: the binding margin goes to the
// right edge.
void SetSheetCorner(RuredGenerator& g, const FrameValues& f, bool bookBinding);

// Adds a page and places leftUpCorner for it (odd or even page).
void BeginSheetPage(RuredGenerator& g);

// How far a page drawn at fixed positions (the answer pages) moves on the
// current page: 0 unless printed on both sides, then the binding shift to
// the right on odd pages and to the left on even ones.
double PageShift(const RuredGenerator& g);

// The pupil's name line: "姓名", "班级", "日期" (and "得分" when `score`)
// each followed by a rule to write on, in "puhuiti", left end at x.
double NameLineWidth(PdfWriter& pdf, bool score);
void drawNameLine(PdfWriter& pdf, double x, double baseline, bool score);

// Family -> source. A source beginning with ':' is a compiled-in resource;
// otherwise it is a list of file names in <data>/fonts tried in order (the
// first is the traditional commercial file a user may drop in; the others
// are the free fonts we ship).
const std::map<std::string, std::vector<std::string>>& fontTable();

// The program data folder of this process (DataDirForExecutableDir of its
// executable's folder), resolved lexically.
std::string GetProjectDir();

// The data folder for programs in `exeDir`: "../Resources" beside a build
// tree's bin folder, else "../share/rariro" of an installed prefix (/usr/bin
// -> /usr/share/rariro); the first when neither folder exists, so that
// messages name where the build puts it.
std::string DataDirForExecutableDir(const std::string& exeDir);

// The font's bytes, mapped once per process and cached. A file that is
// unreadable or damaged is passed over for the family's next source.
// Throws SheetError: "Font [family] not supported.", or "Cannot load font
// [family] from [path]." when no source serves (with the reason after the
// path when a file was there but damaged).
std::shared_ptr<const FileBytes> GetFontBytes(const std::string& family);

// Where a family's bytes came from (file path or resource path) once
// GetFontBytes served it; before that, where it would look first.
std::string FontSourcePath(const std::string& family);

// The font files GetFontBytes passed over for a family before one served
// (unreadable, or damaged: CheckFontTables), with the reason for each.
struct FontFileProblem {
    std::string path;
    std::string why;
};
std::vector<FontFileProblem> FontFilesSkipped(const std::string& family);

// Test hooks: point the program data folder elsewhere (empty = the default)
// and forget the cached font bytes.
void SetProjectDirForTesting(const std::string& dir);
void ClearFontCacheForTesting();

// Keeps the characters below U+10000, stopping once `maximum` have been kept
// (0 = no limit). Characters from U+10000 up are dropped and not counted.
std::string filterChars(const std::string& text, int maximum);

// Opacity 1, solid lines, line width 0.567, text/fill/draw colours black.
void ResetPdfStyles(PdfWriter& pdf);

// Sets up a new document: creator/producer, the families registered in order,
// `pdf` stored in the generator. Throws SheetError on a font failure.
void NewDocument(RuredGenerator& g, const std::vector<std::string>& families);

// Writes g.pdf to g.OutputFileName (whole, via a temporary file). Throws
// SheetError with the writer's kept error or the file error.
void WriteDocument(RuredGenerator& g);

// Adds a page (BeginSheetPage), resets styles, draws title, footer and
// "n / N", and the name line at the frame's nameBaseline when g.nameLine.
// The title is set in "kaiti" 18, its Latin letters, digits and signs in
// this face (registered by every sheet for the footer).
inline constexpr const char* titleLatinFont = "puhuiti";
inline constexpr double titleFontSize = 18;
// Nothing is printed within this distance of a page's edge, where printers
// cannot reach (6 mm).
inline constexpr double printerMargin = 6 * 72 / 25.4;
// The title's baseline on most sheets: kaiti's tallest characters reach
// 0.86 em above it, so their tops stay 6.5 mm below the page's top edge.
inline constexpr double titleBaseline = 34;

// The width of a title as the page furniture sets it. The faces are
// registered with the document on need.
double TitleWidth(PdfWriter& pdf, const std::string& title);
// The longest beginning of `title` no wider than W: what the page furniture
// prints of a title centred on W (a character limit alone lets a title of
// wide characters run off the page). W <= 0: the whole title.
std::string FitTitle(PdfWriter& pdf, const std::string& title, double W);

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, double W, double Wf,
                       double H, double Yt);
void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, const FrameValues& f);

// The subtitle of the pinyin, word and numbered quiz sheets: at most this
// many characters (filterChars), "kaiti" 15, black, baseline y = 56.
inline constexpr int subtitleMaxChars = 58;
inline constexpr double subtitleFontSize = 15;
inline constexpr double subtitleBaseline = 56;

// Draws the subtitle on the width `width` from the sheet origin. One that
// ends with ">|" is set flush right: every ">|" is removed and the text
// ends one marker's width short of x0 + width (the width is measured with
// the marker). Any other subtitle is centred. A subtitle wider than
// `width` is set in a smaller size so that it stays on the page. An empty
// subtitle draws nothing.
// Returns the x where the drawn subtitle begins (x0 + width when empty).
double drawSubtitle(RuredGenerator& g, const std::string& subtitle, double width);

// drawPageFurniture for sheets with a subtitle: title, subtitle, footer,
// page number, in that order. The name line goes left of the subtitle on
// its baseline when it fits there, else at the frame's nameBaseline.
void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, const FrameValues& f,
                       const std::string& subtitle, double subtitleWidth);

// Selects `family` at `size`, or at the smaller size at which `text` is no
// wider than `room`, and returns the text's width at the size selected.
double SetFontToFit(PdfWriter& pdf, const std::string& family, double size, const std::string& text,
                    double room);

}  // namespace rariro
