// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/logger.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rariro {

namespace {

// The logger's name as it appears in every line.
constexpr const char* loggerName = "rariro";

void install(std::shared_ptr<spdlog::logger> logger) {
    logger->set_level(spdlog::level::debug);
    // Few lines are ever written; flushing each keeps them when the
    // program ends without running destructors.
    logger->flush_on(spdlog::level::debug);
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace

std::string DefaultLogPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return (folder + QLatin1Char('/') + QLatin1String(logFileName)).toStdString();
}

bool InitLogger(const std::string& path) {
    try {
        // Open (and create) the file ourselves first: spdlog's file sink
        // would also create missing parent folders, and a log in a folder
        // that does not exist is a file that cannot be opened.
        // Non-blocking, and only a regular file: a FIFO under the log's name
        // would otherwise hold start-up until something reads it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) throw spdlog::spdlog_ex("cannot open " + path, errno);
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (!regular) throw spdlog::spdlog_ex("not a regular file: " + path);
        // truncate = false: the sink appends to what earlier runs wrote.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        install(std::make_shared<spdlog::logger>(loggerName, std::move(sink)));
        return true;
    } catch (const spdlog::spdlog_ex&) {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        install(std::make_shared<spdlog::logger>(loggerName, std::move(sink)));
        spdlog::info("Failed to log to file, using default stderr");
        return false;
    }
}

}  // namespace rariro
