// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps what the teacher typed: the forms are written to their own file a
// moment after every change, when the desktop session ends, when the window
// closes and when the program is told to end (SIGTERM, SIGHUP), and read
// back at the next start.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

namespace rariro {

struct RuredGeneratorUI;

// "forms.json" in the folder of the window's state file.
QString FormsFilePath();

class FormsKeeper : public QObject {
public:
    // Quiet time after the last change before the forms are written.
    static constexpr int settleMs = 1500;

    // Watches the forms of `ui` and the application's session signals.
    FormsKeeper(RuredGeneratorUI& ui, QObject* parent);

    // Fills the forms from the forms file (after taking over the forms an
    // earlier version kept in the window's state file) and shows the form
    // kept. Returns what the user must be told when the file could not be
    // read (it is then kept aside as "….bad"), else an empty string.
    QString restore();

    // Writes the forms now when they differ from what the file holds.
    // Returns an empty string, or why the file could not be written (also
    // logged).
    std::string storeNow();

    // Whether a change waits for its write.
    bool pending() const { return timer_.isActive(); }

private:
    RuredGeneratorUI& ui_;
    QTimer timer_;
    QByteArray written_;  // the bytes last written or read
};

// Moves the forms an earlier version kept in the INI state file
// `stateFile` (group "session") into the forms file `formsFile`, unless that
// exists already, and then drops them from the state file. Returns whether
// forms were moved.
bool MoveFormsOutOfStateFile(const QString& stateFile, const QString& formsFile);

// Runs `onSignal` on `context`'s thread when the process receives SIGTERM
// or SIGHUP. The handler itself only writes a byte to a pipe (nothing else
// is safe in a signal handler); a second signal of the same kind ends the
// process at once. Installed once per process; later calls replace the
// action.
void InstallTerminationHandler(QObject* context, std::function<void()> onSignal);

}  // namespace rariro
