// SPDX-License-Identifier: GPL-3.0-or-later
// The program: start-up in a fixed order, then the main window until it is
// closed.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "helper/db.h"
#include "helper/logger.h"
#include "helper/pinyin/pinyin.h"
#include "helper/settings.h"
#include "helper/utils.h"
#include "helper/version.h"
#include "ui/formsKeeper.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"
#include "ui/screenFit.h"
#include "ui/startup.h"

namespace {

// The help is the source of the manual page rariro(1) (tools/manPage.cpp):
// section lines end in ":", items are "  TERM  TEXT", deeper lines go on.
const char* kHelp =
    "Usage: rariro [--help | --version] [Qt options]\n"
    "Writes printable A4 practice sheets for Chinese pupils, in a window.\n"
    "Pick a kind of sheet in the list on the left, type the content into its form,\n"
    "choose a template, then press 预览 (preview) to see every page, 保存 (save) to\n"
    "write the PDF file or 打印 (print) to print it. The program needs a graphical\n"
    "display; rariro-cli writes the same sheets without one. Other arguments go to Qt\n"
    "(for example -platform offscreen or -style fusion).\n"
    "\n"
    "When it starts, the window asks the maker's server (rariro.app) whether a newer\n"
    "version exists, sending only its version; it shows a notice when there is one and\n"
    "never downloads anything. The setting 检查更新 (update check) in 字帖设置 (sheet\n"
    "settings) or the variable RARIRO_NO_UPDATE_CHECK turns that off; builds made with\n"
    "the CMake option RARIRO_UPDATE_CHECK=OFF hold no update check at all.\n"
    "Options:\n"
    "  -h, --help           this text (the window does not open)\n"
    "  --version            the version and the licence (the window does not open)\n"
    "Environment:\n"
    "  RARIRO_NO_UPDATE_CHECK\n"
    "                       set to 1 (any value but empty or 0): no update check is made,\n"
    "                       neither at start-up nor from the menu\n"
    "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
    "                       the display the window opens on; without any the program\n"
    "                       says so and ends (status 1)\n"
    "  XDG_CONFIG_HOME      the settings folder instead of ~/.config\n"
    "  XDG_DATA_HOME        the log folder instead of ~/.local/share\n"
    "  XDG_CACHE_HOME       the folder of the check notes instead of ~/.cache\n"
    "  XDG_RUNTIME_DIR      where the preview's files are kept (else a folder under TMPDIR or /tmp)\n"
    "  SOURCE_DATE_EPOCH    seconds since 1970 (UTC): the creation date written into the\n"
    "                       sheets instead of the present time\n"
    "Files:\n"
    "  /usr/share/rariro/   the data folder: the stroke database res10.dat, the fonts in fonts/\n"
    "                       and the polyphone model in pinyin/\n"
    "  ~/.config/rariro.app/Rariro字帖/app.dat\n"
    "                       the sheet settings of 字帖设置 (grid and trace colours, margins,\n"
    "                       name line, pinyin style, update check)\n"
    "  ~/.config/rariro.app/Rariro字帖/forms.json\n"
    "                       what the forms hold (UTF-8), written a moment after each change,\n"
    "                       at the end of the session and on SIGTERM or SIGHUP; an unreadable\n"
    "                       file is kept as forms.json.bad\n"
    "  ~/.config/rariro.app/Rariro字帖/window.ini\n"
    "                       the window's own state: the last folder, recent files\n"
    "  ~/.local/share/rariro.app/Rariro字帖/vev.log\n"
    "                       the log\n"
    "  ~/.cache/rariro.app/Rariro字帖/\n"
    "                       notes of the data checks that passed, so that they do not run\n"
    "                       at every start (safe to delete)\n"
    "  $XDG_RUNTIME_DIR/rariro-preview/\n"
    "                       the preview's PDF and images, one folder per running window\n"
    "Exit status:\n"
    "  0                    the window was closed\n"
    "  1                    no display, or the program data could not be opened\n"
    "Examples:\n"
    "  rariro\n"
    "                       opens the window\n"
    "  RARIRO_NO_UPDATE_CHECK=1 rariro\n"
    "                       opens the window without contacting the server\n"
    "  QT_SCALE_FACTOR=1.5 rariro\n"
    "                       everything half as large again, for a screen of small pixels\n"
    "See also:\n"
    "  rariro-cli(1)\n";

// --help and --version are answered before anything is set up: no window,
// no log, no settings. The exit status, or -1 when neither was given.
// "--version" stands alone: anything beside it is a mistake to point out.
int answerInfoOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            if (argc > 2) {
                std::fprintf(stderr, "rariro: --version takes no other arguments (got '%s')\n", argv[i == 1 ? 2 : 1]);
                return 2;
            }
            std::fputs(rariro::VersionText("rariro").c_str(), stdout);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const int status = answerInfoOption(argc, argv); status >= 0) return status;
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
    // Dialogs taller than a small screen (打印机属性) are fitted to it.
    rariro::KeepDialogsOnScreen();

    // Menu, list, forms and preview panel; ends with the silent update check.
    std::unique_ptr<rariro::RuredGeneratorUI> ui = rariro::InitUI();
    ui->window->resize(1000, 650);
    // The forms as they were left; a forms file that could not be read is
    // reported once the window is up.
    const QString formsLost = rariro::RestoreSession(*ui);
    // SIGTERM and SIGHUP (a logout, a shutdown, kill) keep the forms too.
    rariro::RuredGeneratorUI* u = ui.get();
    rariro::InstallTerminationHandler(ui->window.get(), [u] { rariro::EndOnSignal(*u); });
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
    QTimer::singleShot(0, ui->window.get(), [u, formsLost] {
        rariro::RestoreViewState(*u);
        rariro::RepairSettings();
        if (!formsLost.isEmpty()) rariro::prompts().warn(formsLost);
    });
    // Reading the whole character database to check it would slow the
    // window's start: it runs a moment after, long before a first sheet
    // could want it (one that came sooner would check it first).
    QTimer::singleShot(1000, ui->window.get(), [] { rariro::StartDatabaseCheck(); });
    app.exec();
    tables.join();
    return 0;
}
