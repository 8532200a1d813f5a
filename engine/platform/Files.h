#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file access for the game's private data. Nothing here logs: each call reports failure
// (and, when asked, why) and the caller writes the one log line.
//
// Writes that must not hold up a frame go to the writer thread (QueueWrites): it syncs and
// renames them there, one after another in the order they were queued. The direct calls below
// first wait for those queued writes, so a read sees every write asked for before it and a direct
// write lands after them.
class Files {
public:
    static bool Exists(const std::filesystem::path& path);
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);
    // Creates the parent folders; replaces the file in place.
    static bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // Writes beside the target (TempPathFor), flushes it to the disk, renames it over the target
    // and syncs the folder, so a reader sees the old content or the new one, never a torn file.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::filesystem::path& path, std::string* error = nullptr);

    static std::filesystem::path TempPathFor(const std::filesystem::path& path);

    // ---- The writer thread ------------------------------------------------------------------

    // One step of a queued batch, run on the writer thread; false (with the reason) stops the batch.
    using QueuedStep = std::function<bool(std::string* error)>;
    // Told on the calling thread, from RunCompletedWrites or FinishWrites, in queue order.
    using QueuedDone = std::function<void(bool ok, const std::string& error)>;

    // WriteAtomic as a step. The interruption hook is read now, when the write is asked for.
    static QueuedStep AtomicWriteStep(std::filesystem::path path, std::string text);
    // The same with the text made on the writer thread; `written` is told there whether the file
    // was replaced.
    using Producer = std::function<bool(std::string& text, std::string* error)>;
    static QueuedStep AtomicWriteStep(std::filesystem::path path, Producer produce,
                                      std::function<void(bool written)> written = {});
    // Queues the steps as one batch after everything queued before; the first failure skips the
    // rest of the batch. With the interruption hook on, the batch runs at once on this thread (and
    // `done` with it), so a test cuts a save exactly where it means to.
    static void QueueWrites(std::vector<QueuedStep> steps, QueuedDone done = {});
    static void QueueAtomicWrite(std::filesystem::path path, std::string text, QueuedDone done = {});
    // Blocks until the writer thread has nothing left to do; runs no callbacks, so it is safe
    // under any lock.
    static void WaitForWrites();
    // Runs the callbacks of the batches that are done.
    static void RunCompletedWrites();
    // What a quit, a load or a test needs: every queued write done and told, including the ones
    // the callbacks queue.
    static void FinishWrites();
    // Batches queued and not yet told (done or not).
    static int PendingWrites();
};

} // namespace engine
