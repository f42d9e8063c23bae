// SPDX-License-Identifier: GPL-3.0-or-later
// The program: start-up in a fixed order, then the main window until it is
// closed. Nothing is saved or cleaned up on the way out.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "helper/db.h"
#include "helper/logger.h"
#include "helper/pinyin/pinyin.h"
#include "helper/settings.h"
#include "helper/utils.h"
#include "ui/mainWindow.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    // The logger comes before anything else; it lives in the user's data
    // folder, named after the application. The constant tables (the
    // character table, the pinyin dictionaries and the segmenter) are built
    // on a second thread while the window is made, so that neither the
    // window nor, most of the time, the first sheet waits for them; each is
    // built once, and whatever asks for one before it is ready waits for it.
    // The font table and any others build themselves on first use.
    std::thread tables([] {
        rariro::builtinHanzi();
        rariro::InitPinyin();
    });
    rariro::SetApplicationNames();
    rariro::InitLogger(rariro::DefaultLogPath());

    // Without any display QApplication aborts with a core dump; say why instead.
    if (!rariro::HaveDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY"))) {
        tables.join();
        std::fprintf(stderr,
                     "Rariro字帖: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                     "Start it from a desktop session.\n");
        return 1;
    }

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setStyle(QStringLiteral("fusion"));
    // Widgets draw without OpenGL, and loading the GL driver stack (Mesa,
    // LLVM) was a third of the time to the first window. Qt reads this
    // when it makes the first window; children (a browser opened from the
    // menu) get the user's setting back after that.
    const bool glChosen = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (!glChosen) qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    rariro::SetApplicationIdentity();
    // Every standard dialog and button in Chinese, whatever the locale.
    rariro::InstallChineseTranslations(app);

    // Menu, list, forms and preview panel; ends with the silent update check.
    std::unique_ptr<rariro::RuredGeneratorUI> ui = rariro::InitUI();
    ui->window->resize(1000, 650);
    // The forms as they were left at the last close.
    rariro::RestoreSession(*ui);
    rariro::CenterWindow(*ui->window);

    if (!rariro::OpenCharacterDatabase()) {
        tables.join();
        return 1;
    }

    // The sheet settings: the user's own app.dat, else the data folder's copy,
    // else the defaults. Needs the application's names (the folder is named
    // after them).
    rariro::InitSettings();

    // Labels that show as boxes make the window useless.
    rariro::EnsureChineseUiFont(QString::fromStdString(rariro::GetProjectDir()) + QStringLiteral("/fonts"));
    ui->window->show();
    // Once the window manager has framed the window, its real frame is
    // known: fitted again, the title bar and the status bar stay on screen.
    QTimer::singleShot(300, ui->window.get(), [w = ui->window.get()] {
        if (w->screen() && !w->screen()->availableGeometry().contains(w->frameGeometry())) rariro::CenterWindow(*w);
    });
    if (!glChosen) qunsetenv("QT_XCB_GL_INTEGRATION");
    // A settings file that could not be read is reported once the window is
    // up, and rewritten.
    QTimer::singleShot(0, ui->window.get(), [] { rariro::RepairSettings(); });
    // Reading the whole character database to check it would slow the
    // window's start: it runs a moment after, long before a first sheet
    // could want it (one that came sooner would check it first).
    QTimer::singleShot(1000, ui->window.get(), [] { rariro::StartDatabaseCheck(); });
    app.exec();
    tables.join();
    return 0;
}
