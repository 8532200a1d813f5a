#include "engine/platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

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

} // namespace

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path, std::string* error) {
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
    return MakeParent(path, error) && WriteFile(path, text, false, error);
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    if (!MakeParent(path, error)) {
        return false;
    }
    const std::filesystem::path temp = TempPathFor(path);
    if (!WriteFile(temp, text, true, error)) {
        return false;
    }
    if (Platform::InterruptAtomicWrites()) {
        SetError(error, path, "interrupted before the rename");
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        SetError(error, path, ec.message());
        return false;
    }
    return true;
}

bool Files::Delete(const std::filesystem::path& path, std::string* error) {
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

} // namespace engine
