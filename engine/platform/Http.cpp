#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>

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
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

long Millis(double seconds) {
    return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000.0 + 0.5);
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpResult Http::Get(const std::string& url, const HttpOptions& options) {
    HttpResult result;
    try {
        GlobalInit();
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.error = "cannot start an HTTP transfer";
            return result;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        Transfer transfer{&result.body, options.maxBodyBytes, false, options.cancel};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM-based timeouts
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "glorbit");
        CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            if (transfer.tooLarge)
                result.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
            else if (code == CURLE_ABORTED_BY_CALLBACK)
                result.error = "cancelled";
            else
                result.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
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
