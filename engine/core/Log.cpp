/*
 * Sends each log line to standard error, an optional file and the registered captures, all from
 * Log::Write. The sinks live in one shared state whose mutex is held for the whole write, so lines
 * from different threads don't interleave. A LogCapture adds itself to that state when built and
 * leaves it when destroyed, and guards its own lines with a second mutex so they can be read while
 * others log.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    bool toStderr = true;
    std::ofstream file;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "WARNING: ";
    case LogLevel::Error: return "ERROR: ";
    }
    return "";
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        std::cerr << Prefix(level) << text << '\n';
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        // Flushed per line so that what was logged is already handed to the system if the process
        // dies abruptly.
        s.file.flush();
    }
    // Locks nest here in a fixed order, the shared state first and then the capture; code holding
    // a capture's mutex must not log, or the two could deadlock.
    for (LogCapture* capture : s.captures) {
        capture->Append(level, text);
    }
}

void Log::SetStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves no file sink.
    // Reopening a path appends to it.
    if (s.file.is_open()) {
        s.file.close();
    }
    if (path.empty()) {
        return true;
    }
    s.file.open(path, std::ios::out | std::ios::app);
    return s.file.is_open();
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Waits for a write in progress to finish, so Write can't reach a capture that is already gone.
LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const LogLine& line : lines_) {
        out.push_back(line.text);
    }
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace engine
