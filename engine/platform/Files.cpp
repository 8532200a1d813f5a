/*
 * Reads and writes whole files over POSIX descriptors, and runs one background thread that works
 * through queued writes. A batch goes from QueueWrites into the writer's queue, runs there without
 * the lock held, then waits in a finished list until RunCompletedWrites takes it and calls its
 * callback on the caller's own thread. The direct calls block on that same queue before touching
 * the disk. Code that runs as a step must therefore use the helpers of the unnamed namespace,
 * because a direct call made on the writer thread would wait for itself.
 */
#include "engine/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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
        // The kernel may take fewer bytes than asked: of 10 bytes with 4 written, the next call
        // starts at offset 4 with 6 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The largest file read whole. Saves, cloud values and preferences are far smaller; anything
// larger is broken (or hostile) and is refused before a byte of it is held in memory.
constexpr size_t MaxReadBytes = size_t{256} << 20;

// Takes over fd and closes it on success and failure alike, so callers must not touch it
// afterwards. With sync set, the bytes are flushed before the close, while there is still a
// descriptor to flush.
bool WriteToDescriptor(int fd, const std::filesystem::path& path, std::string_view text, bool sync,
                       std::string* error) {
    bool ok = WriteFully(fd, text) && (!sync || ::fsync(fd) == 0);
    // close may overwrite errno, so the reason a write or sync failed is kept first.
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        SetError(error, path, std::strerror(savedErrno ? savedErrno : errno));
    }
    return ok;
}

bool WriteFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    // O_TRUNC empties the old content before the first new byte is written, so a failure midway
    // leaves a shortened file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, path, std::strerror(errno));
        return false;
    }
    return WriteToDescriptor(fd, path, text, false, error);
}

// The temporary file is always a new file of our own: a link or a file planted at its name is
// removed (the link itself, never what it points to) and never written through.
bool WriteNewFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    // A leftover from an interrupted write is the plain case. There is one retry: if the name
    // cannot be removed or is taken again, the second open fails and its errno becomes the reason.
    if (fd < 0 && errno == EEXIST) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        fd = ::open(path.c_str(), flags, 0644);
    }
    if (fd < 0) {
        SetError(error, path, std::strerror(errno));
        return false;
    }
    return WriteToDescriptor(fd, path, text, true, error);
}

std::optional<std::string> ReadCapped(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, path, "cannot be opened");
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetError(error, path, "cannot be opened");
        return std::nullopt;
    }
    const std::string tooLarge = "is larger than " + std::to_string(MaxReadBytes) + " bytes";
    if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > MaxReadBytes) {
        ::close(fd);
        SetError(error, path, tooLarge);
        return std::nullopt;
    }
    std::string text;
    // One byte more than the size says, so the end is seen without growing the buffer.
    text.resize(static_cast<size_t>(std::max<off_t>(info.st_size, 0)) + 1);
    // Counts the bytes read so far, while text.size() is the room. A 10-byte file gets 11 bytes of
    // room: the first read normally brings 10, the second returns 0 and ends the loop.
    size_t used = 0;
    // Read until the end, whatever the size said: a file that grows, or a device with no size,
    // still stops at the cap.
    while (true) {
        // Full room doubles, to at least 4096 and at most one byte beyond the cap. That extra byte
        // tells a file of exactly MaxReadBytes, which leaves it unused, from a larger one, which
        // fills it and is refused.
        if (used == text.size()) {
            if (text.size() > MaxReadBytes) {
                ::close(fd);
                SetError(error, path, tooLarge);
                return std::nullopt;
            }
            text.resize(std::min(MaxReadBytes + 1, std::max<size_t>(4096, text.size() * 2)));
        }
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            SetError(error, path, "read failed");
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(used);
    return text;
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

// Does not wait for the queue, so both the direct call and the writer thread's steps can use it.
// The order matters: the temporary file is synced before the rename, or a crash could leave the
// target's name on content that never reached the disk.
bool WriteAtomicNow(const std::filesystem::path& path, std::string_view text, bool interrupt, std::string* error) {
    if (!MakeParent(path, error)) {
        return false;
    }
    const std::filesystem::path temp = Files::TempPathFor(path);
    if (!WriteNewFile(temp, text, error)) {
        return false;
    }
    // The temporary file stays behind here, as it would after a real kill, and the target keeps
    // its old content.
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
            // Set under the lock, so the change cannot fall between the thread's check of the
            // condition and its sleep, where the wake-up would be lost.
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
        // An empty queue is not enough, because the batch being run has already left it.
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    std::deque<Batch> TakeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

    int Pending() {
        std::lock_guard lock(mutex_);
        // Two batches waiting, one running and one finished but not told give 2 + 1 + 1 = 4.
        return static_cast<int>(queue_.size() + finished_.size()) + (busy_ ? 1 : 0);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // The queue is empty here only when stop_ is set; a stop with batches still waiting
            // carries on until they are done.
            if (queue_.empty()) {
                return;
            }
            Batch batch = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // The lock is dropped for the disk work, so Push and Pending do not stall behind an
            // fsync; busy_ stands for the batch meanwhile.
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
    return ReadCapped(path, error);
}

bool Files::WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error) {
    WaitForWrites();
    return MakeParent(path, error) && WriteFile(path, text, error);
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
    // Appended to the whole name: save.json becomes save.json.tmp. Replacing the extension instead
    // would give save.json and save.bak the same temporary file. Staying in the target's folder
    // also suits the rename, which cannot cross file systems.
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
        // A failing produce skips the write and leaves the file alone, and written is then told
        // false. Either way it is called before the batch counts as finished, so ahead of the
        // batch's own callback.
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
    // Batches queued before the hook was switched on must land first, or this one would overtake
    // them.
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
    // The finished batches are taken out first and the writer's lock is released, so a callback
    // may itself queue writes or wait for them. What it queues is left for a later call.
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
