/*
 * Performs one GET with libcurl and turns its outcome into an HttpResult. Get takes a table of
 * functions from Curl(), which loads the library on first use, and runs an easy handle to
 * completion on the calling thread. Meanwhile libcurl calls OnData, which appends to the result's
 * body, and OnProgress, which polls the cancel flag. Both reach the call's state through a
 * Transfer on Get's stack, so concurrent calls share only the function table.
 */
#include "engine/platform/Http.h"

#define CURL_DISABLE_TYPECHECK  // the calls go through pointers looked up at run time
#include <curl/curl.h>

#include <exception>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace eng {

namespace {
struct Transfer {
    std::string* body;
    size_t limit;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The cap is inclusive and tested before appending: with a limit of 10 and 6 bytes held, a
    // chunk of 4 fits, while a chunk of 5 is refused whole and the body stays at 6.
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Get reports as
    // "cancelled".
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// Rounds to the nearest millisecond: 0.0016 s gives 2. Zero and negative times give 0, which
// libcurl reads as no limit for the whole transfer and as its own default for connecting.
long Millis(double seconds) {
    return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000.0 + 0.5);
}

// libcurl and the thirty-odd libraries under it are opened with the first transfer instead of at start-up:
// most runs never make one, and loading them was a large part of a headless run.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    std::string error;  // why it is not there; empty when it is
};

const CurlApi& Curl() {
    // A static local is initialised once even when several workers make their first request
    // together, so the global init runs once. A load error is kept as well: later calls get the
    // same message without a new attempt.
    static const CurlApi api = [] {
        CurlApi a;
        SharedLibrary lib = SharedLibrary::Open({"libcurl.so.4", "libcurl.so"}, "libcurl");
        lib.Get(a.global_init, "curl_global_init");
        lib.Get(a.easy_init, "curl_easy_init");
        lib.Get(a.easy_setopt, "curl_easy_setopt");
        lib.Get(a.easy_perform, "curl_easy_perform");
        lib.Get(a.easy_getinfo, "curl_easy_getinfo");
        lib.Get(a.easy_cleanup, "curl_easy_cleanup");
        lib.Get(a.easy_strerror, "curl_easy_strerror");
        if (lib.ok() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) lib.Fail("libcurl did not start");
        if (!lib.ok()) a.error = "HTTP is not available: " + lib.error();
        return a;
    }();
    return api;
}
}  // namespace

HttpResult Http::Get(const std::string& url, const HttpOptions& options) {
    HttpResult result;
    // Downloader calls this on a std::thread, where an escaping exception would terminate the
    // process.
    try {
        const CurlApi& api = Curl();
        if (!api.error.empty()) {
            result.error = api.error;
            return result;
        }
        CURL* curl = api.easy_init();
        if (!curl) {
            result.error = "cannot start an HTTP transfer";
            return result;
        }
        // Zeroed so that an empty buffer shows curl left no message; the code's general text is
        // used then.
        char errbuf[CURL_ERROR_SIZE] = {0};
        Transfer transfer{&result.body, options.maxBodyBytes, false, options.cancel};
        api.easy_setopt(curl, CURLOPT_URL, url.c_str());
        api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // The L suffixes matter: curl_easy_setopt is variadic and reads these options as long.
        api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM-based timeouts
        api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeoutSeconds));
        api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeoutSeconds));
        api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // Progress calls are off by default; without this OnProgress would not run and cancel
        // would have no effect.
        api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.easy_setopt(curl, CURLOPT_USERAGENT, "glorbit");
        CURLcode code = api.easy_perform(curl);
        // Must come before the cleanup, which frees the handle. After redirects this is the last
        // answer's status.
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        api.easy_cleanup(curl);
        if (code != CURLE_OK) {
            // Tested first, because curl itself reports a refused chunk only as a write error.
            if (transfer.tooLarge)
                result.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
            else if (code == CURLE_ABORTED_BY_CALLBACK)
                result.error = "cancelled";
            else
                result.error = errbuf[0] ? errbuf : api.easy_strerror(code);
        } else if (result.status < 200 || result.status >= 300) {
            result.error = "HTTP " + std::to_string(result.status);
        }
    } catch (const std::exception& e) {
        result.error = std::string("HTTP transfer failed: ") + e.what();
    } catch (...) {
        result.error = "HTTP transfer failed";
    }
    return result;
}

}  // namespace eng
