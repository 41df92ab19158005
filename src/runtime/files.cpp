#include "runtime/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace rt {

namespace {

// Names already taken (by a crashed run, another game or a planted link) are
// skipped; this many tries in a row all taken means something is wrong.
constexpr int kNameTries = 64;

std::string reason(int error) { return std::strerror(error); }

bool write_all(int fd, std::string_view data, int& error) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string parent_directory(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; failure here cannot hurt the file.
void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id keeps two games apart, the counter two saves of one game,
// and the random part a name left behind by an earlier game with the same id.
std::string temporary_name(const std::string& path) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t salt = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    const std::uint64_t n = counter.fetch_add(1);
    std::mt19937_64 mix(salt ^ (n * 0x9E3779B97F4A7C15ull));
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%llu.%08llx.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(n), static_cast<unsigned long long>(mix() & 0xFFFFFFFFu));
    return path + suffix;
}

int create_temporary(const std::string& path, std::string& temp, int& error) {
    for (int i = 0; i < kNameTries; ++i) {
        temp = temporary_name(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST && error != EINTR) return -1;
    }
    return -1;
}

bool fill_and_close(int fd, std::string_view data, int& error) {
    bool ok = write_all(fd, data, error);
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

std::string file_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool all_of(std::string_view text, bool (*accept)(char)) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!accept(c)) return false;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// The process id in a name temporary_name(path) made, or 0 for any other name.
long writer_of(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() + 5 || name.substr(0, base.size()) != base || name[base.size()] != '.' ||
        name.substr(name.size() - 4) != ".tmp")
        return 0;
    name = name.substr(base.size() + 1, name.size() - base.size() - 5);
    const auto first = name.find('.'), last = name.rfind('.');
    if (first == std::string_view::npos || first == last) return 0;
    const std::string_view pid = name.substr(0, first), count = name.substr(first + 1, last - first - 1),
                           random = name.substr(last + 1);
    if (!all_of(pid, is_digit) || pid.size() > 9 || !all_of(count, is_digit) || random.size() != 8 ||
        !all_of(random, is_hex))
        return 0;
    return std::stol(std::string(pid));
}

// A game killed in the middle of a save leaves its temporary file behind; the
// next save removes it once its writer is gone. Files of a live writer (maybe
// another game saving right now) and anything that is not a plain file are
// left alone; unlink never follows a link.
void remove_stale_temporaries(const std::string& path) {
    const std::string dir = parent_directory(path), base = file_name(path);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    const int dir_fd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const long writer = writer_of(entry->d_name, base);
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view data, std::string& error) {
    std::string temp;
    int code = 0;
    const int fd = create_temporary(path, temp, code);
    if (fd < 0) {
        error = "cannot create a temporary file beside it: " + reason(code);
        return false;
    }
    if (!fill_and_close(fd, data, code)) {
        ::unlink(temp.c_str());
        error = reason(code);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(temp.c_str());
        error = reason(code);
        return false;
    }
    sync_directory(parent_directory(path));
    remove_stale_temporaries(path);
    return true;
}

bool read_regular_file(const std::string& path, std::string& text, std::string& error, std::size_t most) {
    text.clear();
    // O_NONBLOCK so that a FIFO put in the file's place cannot stall the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = reason(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        ok = false;
    }
    if (ok && static_cast<std::uint64_t>(st.st_size) > most) {
        error = "is larger than " + std::to_string(most) + " bytes";
        ok = false;
    }
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = reason(errno);
            ok = false;
        }
        if (n <= 0) break;
        // A file that grows while it is read is held to the limit all the same.
        if (text.size() + static_cast<std::size_t>(n) > most) {
            error = "is larger than " + std::to_string(most) + " bytes";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool copy_file_replacing(const std::string& from, const std::string& to, std::string& error) {
    std::string text;
    if (!read_regular_file(from, text, error, std::string().max_size())) {
        error = from + ": " + error;
        return false;
    }
    return replace_file(to, text, error);
}

bool write_file(const std::string& path, std::string_view data, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int code = errno;
    if (fd < 0) {
        error = reason(code);
        return false;
    }
    bool ok = write_all(fd, data, code);
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (!ok) error = reason(code);
    return ok;
}

}  // namespace rt
