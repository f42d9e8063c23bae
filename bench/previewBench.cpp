// SPDX-License-Identifier: GPL-3.0-or-later
// A warm preview inside the running program, for a 12-character character
// sheet: from the request to the image shown (write the PDF, render page 1),
// the writing and the render-into-PNG-and-load on their own, and the whole
// "预览" click on an offscreen window (form, controller, scene). Target: a
// warm preview under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QLineEdit>
#include <QTextEdit>

#include <cstdlib>
#include <memory>
#include <string>

#include "helper/db.h"
#include "helper/pdfium.h"
#include "helper/pinyin/pinyin.h"
#include "helper/previewFiles.h"
#include "helper/sheet.h"
#include "ui/controller.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "support/windowBenchMain.h"

using namespace rariro;

namespace {

const char* const kTwelve = "春夏秋冬风雨雷电山川河海";

SheetRequest twelveCharacters() {
    SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
    req.text = kTwelve;
    return req;
}

const PreviewFiles& files() { return PreviewFilesOfThisProcess(); }

void BM_PreviewRequestToImage(benchmark::State& state) {
    const SheetRequest req = twelveCharacters();
    for (auto _ : state) {
        // What the window waits for: the sheet written and page 1 rendered
        // (its PNG hand-over file is written in the background).
        GenerateSheet(req, files().pdf);
        QImage image;
        if (!RenderCoverPageToImage(files().pdf, image).empty()) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewRequestToImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PreviewWriteSheet(benchmark::State& state) {
    const SheetRequest req = twelveCharacters();
    for (auto _ : state) GenerateSheet(req, files().pdf);
}
BENCHMARK(BM_PreviewWriteSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PreviewRenderAndLoad(benchmark::State& state) {
    GenerateSheet(twelveCharacters(), files().pdf);
    for (auto _ : state) {
        if (!RenderCoverPageImage(files().pdf, files().png).empty()) state.SkipWithError("render failed");
        QImage image;
        image.load(QString::fromStdString(files().png), "png");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewRenderAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The "预览" click as the window runs it, warm: read the form, the checks
// before writing, the page (kept from the first click: the sheet is
// unchanged) into the scene, panel switched. The first click draws it.
void BM_PreviewClick(benchmark::State& state) {
    std::unique_ptr<RuredGeneratorUI> ui = InitUI();
    ui->window->resize(1000, 650);
    ui->window->show();
    ui->form.g1Text->setPlainText(QString::fromUtf8(kTwelve));
    prompts().warn = [&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); };
    for (auto _ : state) {
        genHanzi(*ui, false);
        waitForSheetWork(*ui);          // the work runs in the background
        QApplication::processEvents();  // the repaint the user sees
    }
}
BENCHMARK(BM_PreviewClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same click for a sheet changed since the last one: the page drawn anew.
void BM_PreviewClickChangedSheet(benchmark::State& state) {
    std::unique_ptr<RuredGeneratorUI> ui = InitUI();
    ui->window->resize(1000, 650);
    ui->window->show();
    prompts().warn = [&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); };
    int n = 0;
    for (auto _ : state) {
        // A different title each time: a different sheet, one page.
        ui->form.g1Title->setText(QStringLiteral("练习%1").arg(++n));
        ui->form.g1Text->setPlainText(QString::fromUtf8(kTwelve));
        genHanzi(*ui, false);
        waitForSheetWork(*ui);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PreviewClickChangedSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, [] { return files().ok(); }); }
