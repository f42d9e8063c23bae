// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the maker's web server whether a newer version exists. The server
// decides: we send our version and get a yes or no.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

namespace rariro {

// Results of a check.
enum UpgradeResult : int { UpgradeUnknown = -1, UpgradeCurrent = 0, UpgradeAvailable = 1 };

// "<maker's web address>/pc_upgrade_chk?v=<version>", the version
// form-encoded (v=0.0.6+BETA).
QUrl UpgradeCheckUrl();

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
std::function<void()> WebCheckAsync(QObject* context, std::function<void(int)> done);

// Tests point the check at a local server (empty = the maker's address)
// and may shorten the time-out.
void SetUpgradeBaseUrlForTesting(const QUrl& base, int timeoutMs = 12000);

}  // namespace rariro
