// Log: the engine's diagnostic lines.
//
// Every line has a priority, a tag (the subsystem or class that speaks) and a
// message. By default lines go to standard error as "D/tag: message"; a test
// installs a sink to look at them. Messages about a bad input name the file,
// key or node they are about.
//
// Threading: any thread may log; lines reach the sink one at a time, under a
// lock, so a sink must not log itself.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& message)>;

void logMessage(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Replaces where lines go; an empty sink restores standard error. Answers the old sink.
LogSink setLogSink(LogSink sink);

// Lowest priority written to standard error (lines below it are dropped).
void setLogThreshold(LogPriority lowest);

}   // namespace engine

#define ENGINE_LOGD(tag, ...) ::engine::logMessage(::engine::LogPriority::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::logMessage(::engine::LogPriority::Warning, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::logMessage(::engine::LogPriority::Error, tag, __VA_ARGS__)
