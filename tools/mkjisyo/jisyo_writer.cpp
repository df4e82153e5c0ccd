// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkjisyo/jisyo_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "format/data_files.hpp"
#include "jisyo/jisyo_format.hpp"

namespace jot::mkjisyo {
namespace {

namespace fs = std::filesystem;

void append_record(std::string& idx, std::uint16_t code, std::uint32_t offset) {
    const auto record = format::encode_index_record({code, static_cast<std::int32_t>(offset)});
    idx.append(reinterpret_cast<const char*>(record.data()), record.size());
}

std::runtime_error host_failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// The mode a file created by open() would have: the user's umask decides, as it always did.
mode_t created_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file's new bytes, whole and on disk under a name of their own beside it. The file is made
// exclusively: a name that is there already, a planted link among them, is never opened. So no
// other run's or user's file is written through. The file is removed with the object unless it
// was placed.
class Staged {
  public:
    Staged(const fs::path& target, const std::string& bytes) : target_(target) {
        std::string name = target.string() + ".XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) throw host_failure("cannot write in " + target.parent_path().string());
        const bool written =
            write_all(fd, bytes) && ::fchmod(fd, created_mode()) == 0 && ::fsync(fd) == 0;
        if (::close(fd) == 0 && written) {
            temporary_ = name;
            return;
        }
        // The destructor of an object never made does not run.
        const std::runtime_error failure = host_failure("cannot write " + target.string());
        ::unlink(name.c_str());
        throw failure;
    }
    ~Staged() {
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    void place() {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            throw host_failure("cannot replace " + target_.string());
        temporary_.clear();
    }

  private:
    fs::path target_;
    std::string temporary_;
};

// A write lock of the whole jisyo.dic being replaced, held while the pair changes names. An
// editor reads a group or learns only under a lock of it, and so never sees the new jisyo.dic
// with the old jisyo.idx. There is nothing to hold when there is no pair yet, or no locking.
class ReplacedPairLock {
  public:
    explicit ReplacedPairLock(const fs::path& dic)
        : fd_(::open(dic.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) release();
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        while (fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLKW, &whole) != 0) {
            if (errno != EINTR) release();
        }
    }
    ~ReplacedPairLock() { release(); }
    ReplacedPairLock(const ReplacedPairLock&) = delete;
    ReplacedPairLock& operator=(const ReplacedPairLock&) = delete;

  private:
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

void sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

jisyo::JisyoFiles lay_out(const std::vector<Group>& groups) {
    if (groups.size() > format::kGroupRecords)
        throw std::logic_error("more groups than index records");
    jisyo::JisyoFiles files;
    for (const Group& group : groups) {
        append_record(files.idx, group.code, static_cast<std::uint32_t>(files.dic.size()));
        for (const std::string& line : group.lines) {
            files.dic += line;
        }
    }
    append_record(files.idx, format::kEndCode, static_cast<std::uint32_t>(files.dic.size()));
    return files;
}

void write_jisyo(const fs::path& dir, const jisyo::JisyoFiles& files) {
    fs::create_directories(dir);
    Staged dic(dir / format::kDictionaryFile.name(), files.dic);
    Staged idx(dir / format::kIndexFile.name(), files.idx);
    {
        const ReplacedPairLock lock(dir / format::kDictionaryFile.name());
        // jisyo.dic first, as the editor's own upgrade does: a crash between the two leaves a
        // jisyo.dic that its old index does not fit, which the dictionary check finds.
        dic.place();
        idx.place();
        sync_directory(dir);
    }
}

}  // namespace jot::mkjisyo
