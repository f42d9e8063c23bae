// SPDX-License-Identifier: GPL-3.0-or-later
// Printing 20 pages of a character sheet to a PDF file through the window's
// whole print path (print dialog seam, check, writing): the time from the
// click to the finished file, and the file's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QPrinter>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "helper/db.h"
#include "helper/pinyin/pinyin.h"
#include "ui/controller.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "support/windowBenchMain.h"

using namespace rariro;

namespace {

void BM_Print20PagesToFile(benchmark::State& state) {
    auto ui = InitUI();
    ui->window->resize(1000, 650);
    ui->window->show();
    const QString common = QStringLiteral("天地人你我他一二三四五六七八九十上下左右大小多少日月水火山石田土");
    QString text;
    for (int i = 0; i < 400; ++i) text += common[i % common.size()];
    ui->form.g1Text->setPlainText(text);
    prompts().warn = [&state](const QString& t) { state.SkipWithError(t.toStdString().c_str()); };
    prompts().confirm = [](const QString&) { return true; };
    prompts().proceed = [](const QString&) { return true; };
    const QString path = QStringLiteral("/tmp/rariro-bench-print20.pdf");
    prompts().print = [&path](QPrinter& printer, PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(1, 20);
        return true;
    };
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        printCurrent(*ui);
        waitForSheetWork(*ui);
        state.SetIterationTime(t.elapsed() / 1000.0);
        state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
    }
    if (!std::getenv("RARIRO_BENCH_KEEP")) std::remove(path.toLocal8Bit().constData());
}
BENCHMARK(BM_Print20PagesToFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
