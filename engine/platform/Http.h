#pragma once
// Blocking HTTP(S) GET over libcurl, for worker threads. Never throws; every failure is in the result.
#include <atomic>
#include <cstddef>
#include <string>

namespace eng {

struct HttpOptions {
    double connectTimeoutSeconds = 5.0;
    double totalTimeoutSeconds = 10.0;
    size_t maxBodyBytes = 16 * 1024 * 1024;  // a larger answer is cut off as a failure
    // When set and it becomes true, the transfer is abandoned (for shutting down during a fetch).
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResult {
    long status = 0;    // HTTP status; 0 when no answer arrived
    std::string body;   // the answer's body (also kept for non-2xx answers)
    std::string error;  // empty on success; otherwise one line saying what failed
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

class Http {
public:
    // Only http and https addresses (redirects included) are fetched.
    static HttpResult Get(const std::string& url, const HttpOptions& options = {});
};

}  // namespace eng
