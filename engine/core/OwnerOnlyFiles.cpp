/*
 * Creates folders and files through POSIX calls, so that the permission bits are given in the call
 * that creates each one. The functions share no state, but Replace and Open don't make missing
 * parents, so CreateDirectories has to run first for a new folder. Failed system calls come back
 * as an error code, a message or errno.
 */
#include "engine/core/OwnerOnlyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace engine::OwnerOnlyFiles {

void CreateDirectories(const fs::path& dir, std::error_code& ec) {
    ec.clear();
    if (dir.empty()) return;
    std::vector<fs::path> missing;
    // Collects from the deepest folder upwards: with only "a" present, "a/b/c" gives "a/b/c", then
    // "a/b". The root is its own parent, hence the break.
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    ec.clear();
    // Reversed, so each parent exists before its child. EEXIST is accepted because something else
    // may have made the folder meanwhile; the last check catches a plain file of that name.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
    }
    if (!fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

bool Replace(const fs::path& file, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string pattern = file.string() + ".tmp-XXXXXX";
    // mkstemp creates the name exclusively, mode 0600, and never follows a link.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fail("cannot create a temporary file beside " + file.string());
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            // close and unlink may change errno, which fail() reads for its message.
            errno = saved;
            return fail("cannot write " + pattern);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        return fail("cannot write " + pattern);
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        return fail("cannot replace " + file.string());
    }
    return true;
}

std::FILE* Open(const fs::path& file, const char* mode) {
    const bool truncate = mode && mode[0] == 'w';
    // O_NOFOLLOW refuses a symlink only as the last part of the path.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    const int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, truncate ? "w" : "a");
    if (!f) ::close(fd);
    return f;
}

}  // namespace engine::OwnerOnlyFiles
