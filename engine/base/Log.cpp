#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/StringFormat.h"

namespace engine {

namespace {
// Both live to the very end of the process (never destroyed): a worker thread that
// outlives `main` (the kept work's, writing as the process exits) may still log.
LogSink& currentSink() {
    static LogSink* sink = new LogSink();
    return *sink;
}
// Worker threads log too (the kept work's writes): one line at a time reaches the
// sink, and a sink is never swapped while it runs.
std::mutex& sinkMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}
std::atomic<LogPriority> g_lowestWritten{LogPriority::Debug};

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warning: return 'W';
        case LogPriority::Error: return 'E';
    }
    return '?';
}
}   // namespace

void logMessage(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatString(format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(priority, tag ? tag : "", message);
    } else if (priority >= g_lowestWritten) {
        std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag ? tag : "", message.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void setLogThreshold(LogPriority lowest) { g_lowestWritten = lowest; }

}   // namespace engine
