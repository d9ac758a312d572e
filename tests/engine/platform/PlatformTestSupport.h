#pragma once
// Helpers shared by the platform tests: a scratch folder, a log capture and a local HTTP server.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadDispatcher.h"

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("glorbit-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

// Collects engine log lines (and keeps them off stderr) while alive.
class LogCapture {
public:
    LogCapture() {
        eng::Log::SetEcho(false);
        id_ = eng::Log::AddListener([this](eng::Severity, const std::string& m) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(m);
        });
    }
    ~LogCapture() {
        eng::Log::RemoveListener(id_);
        eng::Log::SetEcho(true);
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    size_t Count() { return Lines().size(); }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    int id_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// An HTTP server on 127.0.0.1 with a free port, serving on its own thread.
class LocalServer {
public:
    httplib::Server server;

    bool Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server.is_running();
    }
    ~LocalServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = 0;
    std::thread thread_;
};

// Pumps the dispatcher on this thread until `done` holds or a generous deadline passes.
inline bool PumpUntil(eng::MainThreadDispatcher& d, const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        d.Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace testsupport
