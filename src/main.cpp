// The program: start-up in a fixed order, then the main window until it is
// closed. Nothing is saved or cleaned up on the way out.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "helper/db.h"
#include "helper/logger.h"
#include "helper/pinyin/pinyin.h"
#include "helper/settings.h"
#include "ui/mainWindow.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    // The logger comes before anything else. The constant tables (the
    // character table, the pinyin dictionaries and the segmenter) are built
    // on a second thread while the window is made, so that neither the
    // window nor, most of the time, the first sheet waits for them; each is
    // built once, and whatever asks for one before it is ready waits for it.
    // The font table and any others build themselves on first use.
    std::thread tables([] {
        rariro::builtinHanzi();
        rariro::InitPinyin();
    });
    rariro::InitLogger();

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
    QApplication app(argc, argv);
    rariro::SetApplicationIdentity();

    // Menu, list, forms and preview panel; ends with the silent update check.
    std::unique_ptr<rariro::RuredGeneratorUI> ui = rariro::InitUI();
    ui->window->resize(1000, 650);
    rariro::CenterWindow(*ui->window);

    if (!rariro::OpenCharacterDatabase()) {
        tables.join();
        return 1;
    }

    // The sheet settings: the user's own app.dat, else the data folder's copy,
    // else the defaults. Needs the application's names (the folder is named
    // after them).
    rariro::InitSettings();

    ui->window->show();
    app.exec();
    tables.join();
    return 0;
}
