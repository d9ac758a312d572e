#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
fs::path& RootRef() {
    static fs::path root = DataFolder::DefaultRoot();
    return root;
}

// A save is safe from a killed game once its rename is done: the kernel holds the written pages and the
// new name. Only a power cut or an OS crash can still lose it, and guarding against those (fsync of the
// file, then of its folder for the rename) waits on the disk for milliseconds. So that wait is the flusher
// thread's: it syncs shortly after a save, once per file for a burst of saves, and is drained at exit.
// (ext4 mounted with its default auto_da_alloc also writes a file renamed over an existing one out with the
// rename's journal commit, so the window is small even before the flusher gets to it.)
class DiskFlusher {
public:
    static DiskFlusher& Instance() {
        static DiskFlusher flusher;
        return flusher;
    }
    ~DiskFlusher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (!thread_) return;
        // A forked child has no flusher of its own: its copy of the handle is left alone.
        if (owner_ != getpid()) return;
        thread_->join();
        delete thread_;
    }

    void Add(const fs::path& file) {
        {
            std::lock_guard lock(mutex_);
            pending_.insert(file);
            if (!thread_) {
                owner_ = getpid();
                thread_ = new std::thread([this] { Run(); });
            }
        }
        wake_.notify_all();
    }

    // Syncs everything written so far now and returns the files that could not be synced.
    std::vector<std::string> Drain() {
        std::unique_lock lock(mutex_);
        drainRequests_++;
        wake_.notify_all();
        done_.wait(lock, [this] { return pending_.empty() && !busy_; });
        drainRequests_--;
        return std::exchange(failures_, {});
    }

private:
    // How long the flusher waits for more saves before it syncs a burst.
    static constexpr auto kCoalesce = std::chrono::milliseconds(50);

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
            if (pending_.empty()) return;
            wake_.wait_for(lock, kCoalesce, [this] { return stop_ || drainRequests_ > 0; });
            std::set<fs::path> files = std::exchange(pending_, {});
            busy_ = true;
            lock.unlock();
            std::vector<std::string> failed = SyncAll(files);
            lock.lock();
            busy_ = false;
            failures_.insert(failures_.end(), failed.begin(), failed.end());
            done_.notify_all();
        }
    }

    static std::vector<std::string> SyncAll(const std::set<fs::path>& files) {
        std::vector<std::string> failed;
        std::set<fs::path> folders;
        for (const auto& f : files) {
            if (!Sync(f, O_RDONLY)) failed.push_back(f.string());
            folders.insert(f.parent_path());
        }
        for (const auto& d : folders)
            if (!Sync(d, O_RDONLY | O_DIRECTORY)) failed.push_back(d.string());
        return failed;
    }

    // A file or folder gone since (replaced, or its folder removed) has nothing left to keep.
    static bool Sync(const fs::path& p, int flags) {
        int fd = ::open(p.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT;
        bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::set<fs::path> pending_;
    std::vector<std::string> failures_;
    int drainRequests_ = 0;
    bool busy_ = false, stop_ = false;
    pid_t owner_ = 0;
    std::thread* thread_ = nullptr;  // owned; see the destructor
};

bool WriteAtomic(const fs::path& target, const char* data, size_t size) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write " + tmp.string());
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Error("cannot write " + tmp.string());
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Log::Error("cannot replace " + target.string());
        return false;
    }
    DiskFlusher::Instance().Add(target);
    return true;
}
}  // namespace

fs::path DataFolder::DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "glorbit";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "glorbit";
    return fs::current_path() / "glorbit-data";
}

void DataFolder::SetRoot(const fs::path& root) {
    RootRef() = root;
}
const fs::path& DataFolder::Root() {
    return RootRef();
}

std::optional<fs::path> DataFolder::PathOf(std::string_view name) {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return Root() / rel;
}

bool DataFolder::Exists(std::string_view name) {
    auto p = PathOf(name);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) {
    auto p = PathOf(name);
    if (!p) return std::nullopt;
    return ReadFileText(*p);
}

bool DataFolder::WriteText(std::string_view name, std::string_view text) {
    auto p = PathOf(name);
    if (!p) {
        Log::Error("refusing to write outside the data folder: " + std::string(name));
        return false;
    }
    return WriteAtomic(*p, text.data(), text.size());
}

bool DataFolder::FlushToDisk() {
    std::vector<std::string> failed = DiskFlusher::Instance().Drain();
    for (const auto& f : failed) Log::Error("cannot flush " + f + " to disk");
    return failed.empty();
}

bool DataFolder::Rename(std::string_view from, std::string_view to) {
    auto a = PathOf(from), b = PathOf(to);
    if (!a || !b) return false;
    std::error_code ec;
    fs::rename(*a, *b, ec);
    return !ec;
}

}  // namespace eng
