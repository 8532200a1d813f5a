#include "engine/platform/Files.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

void SetError(std::string* error, const std::filesystem::path& path, const std::string& what) {
    if (error) {
        *error = path.string() + ": " + what;
    }
}

bool MakeParent(const std::filesystem::path& path, std::string* error) {
    const std::filesystem::path parent = path.parent_path();
    if (parent.empty()) {
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        SetError(error, parent, ec.message());
        return false;
    }
    return true;
}

// Writes all of text to fd, retrying short writes.
bool WriteFully(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, std::string_view text, bool sync, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, path, std::strerror(errno));
        return false;
    }
    bool ok = WriteFully(fd, text) && (!sync || ::fsync(fd) == 0);
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        SetError(error, path, std::strerror(savedErrno ? savedErrno : errno));
    }
    return ok;
}

// Makes a rename in the folder durable. Best effort: some file systems refuse to sync a folder,
// and the file itself is already on the disk by then.
void SyncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAtomicNow(const std::filesystem::path& path, std::string_view text, bool interrupt, std::string* error) {
    if (!MakeParent(path, error)) {
        return false;
    }
    const std::filesystem::path temp = Files::TempPathFor(path);
    if (!WriteFile(temp, text, true, error)) {
        return false;
    }
    if (interrupt) {
        SetError(error, path, "interrupted before the rename");
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        SetError(error, path, ec.message());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

struct Batch {
    std::vector<Files::QueuedStep> steps;
    Files::QueuedDone done;
    bool ok = true;
    std::string error;

    void Run() {
        for (Files::QueuedStep& step : steps) {
            if (!step(&error)) {
                ok = false;
                return;
            }
        }
    }
};

// One thread for every queued write, so they reach the disk in the order they were asked for.
// It starts with the first batch and, when the program ends, finishes the queue before it stops.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Push(Batch batch) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        queue_.push_back(std::move(batch));
        work_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    std::deque<Batch> TakeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

    int Pending() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(queue_.size() + finished_.size()) + (busy_ ? 1 : 0);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            Batch batch = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            batch.Run();
            lock.lock();
            busy_ = false;
            finished_.push_back(std::move(batch));
            if (queue_.empty()) {
                idle_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Batch> queue_;
    std::deque<Batch> finished_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

} // namespace

bool Files::Exists(const std::filesystem::path& path) {
    WaitForWrites();
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path, std::string* error) {
    WaitForWrites();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, path, "cannot be opened");
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        SetError(error, path, "read failed");
        return std::nullopt;
    }
    return std::move(buffer).str();
}

bool Files::WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error) {
    WaitForWrites();
    return MakeParent(path, error) && WriteFile(path, text, false, error);
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    WaitForWrites();
    return WriteAtomicNow(path, text, Platform::InterruptAtomicWrites(), error);
}

bool Files::Delete(const std::filesystem::path& path, std::string* error) {
    WaitForWrites();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) {
        SetError(error, path, ec.message());
        return false;
    }
    return true;
}

std::filesystem::path Files::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

Files::QueuedStep Files::AtomicWriteStep(std::filesystem::path path, std::string text) {
    const bool interrupt = Platform::InterruptAtomicWrites();
    return [path = std::move(path), text = std::move(text), interrupt](std::string* error) {
        return WriteAtomicNow(path, text, interrupt, error);
    };
}

Files::QueuedStep Files::AtomicWriteStep(std::filesystem::path path, Producer produce,
                                         std::function<void(bool written)> written) {
    const bool interrupt = Platform::InterruptAtomicWrites();
    return [path = std::move(path), produce = std::move(produce), written = std::move(written),
            interrupt](std::string* error) {
        std::string text;
        const bool ok = produce(text, error) && WriteAtomicNow(path, text, interrupt, error);
        if (written) {
            written(ok);
        }
        return ok;
    };
}

void Files::QueueWrites(std::vector<QueuedStep> steps, QueuedDone done) {
    Batch batch{std::move(steps), std::move(done)};
    if (!Platform::InterruptAtomicWrites()) {
        TheWriter().Push(std::move(batch));
        return;
    }
    WaitForWrites();
    batch.Run();
    if (batch.done) {
        batch.done(batch.ok, batch.error);
    }
}

void Files::QueueAtomicWrite(std::filesystem::path path, std::string text, QueuedDone done) {
    std::vector<QueuedStep> steps;
    steps.push_back(AtomicWriteStep(std::move(path), std::move(text)));
    QueueWrites(std::move(steps), std::move(done));
}

void Files::WaitForWrites() { TheWriter().Wait(); }

void Files::RunCompletedWrites() {
    for (Batch& batch : TheWriter().TakeFinished()) {
        if (batch.done) {
            batch.done(batch.ok, batch.error);
        }
    }
}

void Files::FinishWrites() {
    while (PendingWrites() > 0) {
        WaitForWrites();
        RunCompletedWrites();
    }
}

int Files::PendingWrites() { return TheWriter().Pending(); }

} // namespace engine
