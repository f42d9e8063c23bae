// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a big sheet, on the offscreen platform: from the "预览"
// click to page 1 on screen for a 20,000-character character sheet (1,667
// pages; target under 1 s), and the longest stall of the window's event
// loop while that sheet is saved (target under 100 ms). One iteration each:
// the save alone takes about a minute while sheets are written whole.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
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

// 20,000 characters cycling through common ones (RARIRO_BENCH_CHARS
// sets another count, for a quicker look).
QString twentyThousand() {
    const QString common = QStringLiteral("天地人你我他一二三四五六七八九十上下左右大小多少日月水火山石田土");
    const char* env = std::getenv("RARIRO_BENCH_CHARS");
    const int n = env ? std::atoi(env) : 20000;
    QString out;
    for (int i = 0; i < n; ++i) out += common[i % common.size()];
    return out;
}

std::unique_ptr<RuredGeneratorUI> window(benchmark::State& state) {
    auto ui = InitUI();
    ui->window->resize(1000, 650);
    ui->window->show();
    ui->form.g1Text->setPlainText(twentyThousand());
    prompts().warn = [&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); };
    prompts().confirm = [](const QString&) { return true; };  // "这份字帖将有 1667 页 … 是否继续？" 是
    prompts().proceed = [](const QString&) { return true; };
    // Let the window lay out and paint its 20,000 characters first: that
    // happens once, before any click.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return ui;
}

void BM_FirstPageOf20000Characters(benchmark::State& state) {
    auto ui = window(state);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        genHanzi(*ui, false);
        while (ui->previewWidget->currentIndex() != previewView && t.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(t.elapsed() / 1000.0);
        waitForSheetWork(*ui);
        // The next iteration draws anew: another sheet.
        ui->form.g1Text->setPlainText(ui->form.g1Text->toPlainText() + QStringLiteral("天"));
    }
}
BENCHMARK(BM_FirstPageOf20000Characters)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// Ticks every 5 ms on the window's loop while the sheet is saved; the
// longest gap between ticks, less the 5 ms, is the longest stall.
void BM_LongestStallWhileSaving1667Pages(benchmark::State& state) {
    auto ui = window(state);
    const std::string path = "/tmp/rariro-bench-1667.pdf";
    prompts().saveAs = [&path](const QString&) { return QString::fromStdString(path); };
    for (auto _ : state) {
        qint64 longest = 0, longestAt = 0;
        QElapsedTimer sinceTick, whole;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 gap = sinceTick.restart();
            if (gap > longest) {
                longest = gap;
                longestAt = whole.elapsed();
            }
        });
        whole.start();
        sinceTick.start();
        tick.start();
        genHanzi(*ui, true);
        while (sheetWorkBusy(*ui)) QApplication::processEvents(QEventLoop::AllEvents, 5);
        tick.stop();
        state.counters["longest_stall_ms"] = static_cast<double>(std::max<qint64>(0, longest - 5));
        state.counters["stall_at_s"] = longestAt / 1000.0;  // when it ended, from the click
        state.counters["save_s"] = whole.elapsed() / 1000.0;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LongestStallWhileSaving1667Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// The control: the same ticks for 10 s with nothing running, so that a
// stall of the machine (other programs on the cores) can be told from one
// of the window.
void BM_LongestStallIdle(benchmark::State& state) {
    for (auto _ : state) {
        qint64 longest = 0;
        QElapsedTimer sinceTick, whole;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        whole.start();
        sinceTick.start();
        tick.start();
        while (whole.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["longest_stall_ms"] = static_cast<double>(std::max<qint64>(0, longest - 5));
    }
}
BENCHMARK(BM_LongestStallIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
