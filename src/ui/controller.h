// The generation controller: one form of the window into one sheet, saved
// to a file the user chooses or written to this process's preview file and
// shown in the preview panel.
#pragma once

#include <functional>
#include <string>

#include "helper/sheet.h"

namespace rariro {

struct RuredGeneratorUI;

// Sheets of more pages than this take long enough (several seconds and
// more) that the user is asked first, with the page count.
inline constexpr int largeSheetPages = 100;

// Each reads its form and writes the sheet: with `save`, to the path the
// save dialog gives (cancelled: nothing happens); else to the preview PDF,
// whose first page is then shown. An empty text is refused with the warning
// "请输入要生成字帖的内容。"; a character sheet of more than largeSheetPages
// pages, or one the text would leave blank (no character the sheet can
// show, though not all white space), is written only if the user agrees. A
// sheet that cannot be written is reported in a warning box with the
// reason, an existing target file stays as it was, and a preview panel goes
// back to its idle page. Success shows "字帖已生成。" in the status bar.
void genHanzi(RuredGeneratorUI& ui, bool save);
void genArticle(RuredGeneratorUI& ui, bool save);
void genTerms(RuredGeneratorUI& ui, bool save);
void genPhonetic(RuredGeneratorUI& ui, bool save);
void genEnPractice(RuredGeneratorUI& ui, bool save);
// The arithmetic form has no text and so no empty check.
void genMathQuiz(RuredGeneratorUI& ui, bool save);

// Shows page 1 of the PDF at `pdfPath` in the preview panel: the busy page
// while it renders into this process's preview image, then the image on
// the view (replacing the previous page; zoom and scroll position stay). If
// the page cannot be rendered or read, the panel goes to its idle page and
// a warning box says why. The page is shown from memory; the preview image
// file is written (whole) in the background, a failure there only logged.
void showPreviewImage(RuredGeneratorUI& ui, const std::string& pdfPath);

// Waits until the preview image file of the last preview is written.
void FinishPreviewImageFile();

// What writes a sheet; GenerateSheet unless a test replaces it (and puts
// it back). Throws SheetError (or any std::exception) on failure.
using SheetWriter = std::function<void(const SheetRequest& req, const std::string& path)>;
SheetWriter& sheetWriter();

}  // namespace rariro
