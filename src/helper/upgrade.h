// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the maker's web server whether a newer version exists. The server
// decides: we send our version and get a yes or no.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

namespace rariro {

// Three switches keep the program from contacting the server: the build
// option RARIRO_UPDATE_CHECK=OFF leaves the request out of the program
// (distributions update through their own packages), the environment
// variable RARIRO_NO_UPDATE_CHECK=1 turns every check off for one run or
// one machine, and the setting 检查更新 (Settings::UpdateCheck) turns off the
// check at start-up, leaving the one the user asks for from the menu.

// Whether this build holds the update check at all.
bool UpdateCheckBuiltIn();

// Whether RARIRO_NO_UPDATE_CHECK holds a value other than "" and "0".
bool UpdateCheckOffByEnvironment();

// Whether a check may contact the server: built in and not turned off by
// the environment.
bool UpdateCheckAllowed();

// Whether the window checks when it starts: allowed and wanted by the
// setting 检查更新.
bool StartupUpdateCheckWanted(bool setting);

// Results of a check.
enum UpgradeResult : int { UpgradeUnknown = -1, UpgradeCurrent = 0, UpgradeAvailable = 1 };

// "<maker's web address>/pc_upgrade_chk?v=<version>", the version in the
// form the server knows, form-encoded (v=0.0.6+BETA).
QUrl UpgradeCheckUrl();

// The program's version as the server knows it, form-encoded: "0.0.6~beta"
// gives "0.0.6+BETA".
QString UpgradeQueryVersion(const QString& version);

// Reads a reply: status 200 and a JSON object whose values are all booleans
// (or JSON null, an object without keys); "res" true means a newer version.
// Anything else is UpgradeUnknown.
int ParseUpgradeReply(int httpStatus, const QByteArray& body);

// Performs the request and waits for it (at most 12 seconds, redirects
// followed up to 10 times, never from https down to http). Runs a local
// event loop, so call it from the thread of the user interface only.
int WebCheck();

// The same request without waiting: `done` is called with the result on
// the calling thread's event loop, unless `context` is destroyed first or
// the check is cancelled. The returned function cancels it (the request is
// aborted and `done` not called); calling it after the end does nothing.
// When UpdateCheckAllowed() is false neither makes any request: WebCheck
// returns UpgradeUnknown, WebCheckAsync calls `done` with it (queued).
std::function<void()> WebCheckAsync(QObject* context, std::function<void(int)> done);

// Tests point the check at a local server (empty = the maker's address)
// and may shorten the time-out.
void SetUpgradeBaseUrlForTesting(const QUrl& base, int timeoutMs = 12000);

}  // namespace rariro
