// SPDX-License-Identifier: GPL-3.0-or-later
// The preview rasteriser on a one-page sheet: the whole call, its parts
// (load and render, PNG encoding at several levels, the whole-file write,
// the transparency check), and Poppler's pdftoppm on the same PDF in the
// same run as the yardstick.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "helper/fileUtils.h"
#include "helper/pdfium.h"
#include "helper/pngWriter.h"
#include "helper/utils.h"

using namespace rariro;

namespace {

const std::string kDir = "/tmp/rariro-bench-pdfium";
const std::string kPdf = kDir + "/sheet.pdf";
const std::string kPng = kDir + "/sheet.png";

// The sheet frame's furniture and a page of text: 15 x 10 characters of
// "kaiti" in black and a row of pale traced ones at opacity 0.9, as the
// character templates draw them.
void writeSheet() {
    static const std::string chars =
        "天地人你我他一二三四五上下口耳目手足站坐日月水火山石田禾对云雨风花鸟虫六七八九十爸妈马土不";
    RuredGenerator g;
    g.OutputFileName = kPdf;
    NewDocument(g, {"puhuiti", "kaiti"});
    g.leftUpCorner = {43, 52};
    g.title = "一年级上册 生字表";
    drawPageFurniture(g, 0, 1, 504, 504, 770, 30);
    const auto cps = DecodeUtf8(chars);
    g.pdf->SetFont("kaiti", 28);
    for (int i = 0; i < 150; ++i) {
        const bool traced = (i / 15) % 2 == 1;
        g.pdf->SetAlpha(traced ? 0.9 : 1.0);
        g.pdf->SetTextColor(traced ? defaultStrokeColor : RGB{0, 0, 0});
        g.pdf->Text(43 + (i % 15) * 33.6, 100 + (i / 15) * 60, EncodeUtf8(cps[static_cast<size_t>(i) % cps.size()]));
    }
    WriteDocument(g);
}

std::string binDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.find_last_of('/'));
}

QImage renderedPage() {
    std::string data;
    ReadWholeFile(kPdf, data);
    pdfium::FPDF_InitLibrary();
    pdfium::Document doc;
    pdfium::NewDocument(data, doc);
    QImage image;
    pdfium::RenderCoverPage(doc, kPreviewWidth, image);
    pdfium::CloseDocument(doc);
    pdfium::FPDF_DestroyLibrary();
    return image;
}

// The whole call: read, load, transparency check, render, pixel copy,
// PNG encoding, whole-file write.
void BM_RenderCoverPageImage(benchmark::State& state) {
    for (auto _ : state)
        if (!RenderCoverPageImage(kPdf, kPng).empty()) state.SkipWithError("render failed");
    std::string png;
    ReadWholeFile(kPng, png);
    state.counters["png_KB"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_RenderCoverPageImage)->Unit(benchmark::kMillisecond);

// Everything up to the finished RGBA image: no encoding, no file.
void BM_LoadAndRender(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(renderedPage());
}
BENCHMARK(BM_LoadAndRender)->Unit(benchmark::kMillisecond);

// The qpdf look at the page's own objects, alone.
void BM_TransparencyCheck(benchmark::State& state) {
    std::string data;
    ReadWholeFile(kPdf, data);
    pdfium::FPDF_InitLibrary();
    pdfium::FPDF_DOCUMENT doc = pdfium::FPDF_LoadMemDocument(data.data(), static_cast<int>(data.size()), nullptr);
    pdfium::FPDF_PAGE page = pdfium::FPDF_LoadPage(doc, 0);
    for (auto _ : state) benchmark::DoNotOptimize(pdfium::FPDFPage_HasTransparency(page));
    pdfium::FPDF_ClosePage(page);
    pdfium::FPDF_CloseDocument(doc);
    pdfium::FPDF_DestroyLibrary();
}
BENCHMARK(BM_TransparencyCheck)->Unit(benchmark::kMillisecond);

// PNG encoding of the rendered page with Qt's encoder (libpng, per-row
// filter search), by Qt quality: -1 the default (zlib level 6), 89 level 1.
void BM_EncodePngQt(benchmark::State& state) {
    const QImage image = renderedPage();
    const int quality = static_cast<int>(state.range(0));
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(quality);
        writer.write(image);
        size = bytes.size();
    }
    state.counters["png_KB"] = static_cast<double>(size) / 1024.0;
}
BENCHMARK(BM_EncodePngQt)->Arg(-1)->Arg(89)->Unit(benchmark::kMillisecond);

// Our encoder (no filter search) by zlib level; the rasteriser uses 1.
void BM_EncodePng(benchmark::State& state) {
    const QImage image = renderedPage();
    std::string png;
    for (auto _ : state) EncodePng(image, png, static_cast<int>(state.range(0)));
    state.counters["png_KB"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_EncodePng)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// The view's side of the hand-over: reading the PNG back.
void BM_DecodePng(benchmark::State& state) {
    RenderCoverPageImage(kPdf, kPng);
    for (auto _ : state) benchmark::DoNotOptimize(QImage(QString::fromStdString(kPng), "png"));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

// Writing the encoded PNG whole (temporary file, flush to disk, rename).
void BM_WritePngFile(benchmark::State& state) {
    std::string png;
    EncodePng(renderedPage(), png, 1);
    for (auto _ : state) WriteFileAtomically(kPng, png);
}
BENCHMARK(BM_WritePngFile)->Unit(benchmark::kMillisecond);

void runCommand(benchmark::State& state, const std::string& cmd) {
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
}

// Whole processes: our command-line tool's render, and pdftoppm as the issue
// gives it (-scale-to-x alone: the height then comes from 150 dpi, 1754 px)
// and with the aspect ratio kept (-scale-to-y -1: 1200 x 1698, our picture).
void BM_Process_RariroCliRender(benchmark::State& state) {
    runCommand(state, binDir() + "/rariro-cli render " + kPdf + " " + kDir + "/cli.png");
}
BENCHMARK(BM_Process_RariroCliRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_Pdftoppm(benchmark::State& state) {
    runCommand(state, "pdftoppm -scale-to-x 1200 -png " + kPdf + " " + kDir + "/ppm");
}
BENCHMARK(BM_Process_Pdftoppm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_PdftoppmKeepAspect(benchmark::State& state) {
    runCommand(state, "pdftoppm -scale-to-x 1200 -scale-to-y -1 -png " + kPdf + " " + kDir + "/ppm-aspect");
}
BENCHMARK(BM_Process_PdftoppmKeepAspect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::system(("mkdir -p " + kDir).c_str());
    writeSheet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
