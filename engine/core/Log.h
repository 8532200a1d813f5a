#pragma once
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Plain text lines at three levels. Standard error is on by default; a file and any number of
// capture sinks (for tests) can be added.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void SetStderr(bool on);
    // Empty path closes the file sink. Returns false when the file cannot be opened.
    static bool SetFile(const std::string& path);
};

// Collects every line written while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
    void Append(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

} // namespace engine
