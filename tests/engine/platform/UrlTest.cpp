/*
 * Runs a table of addresses through the URL opener and checks which are accepted, that each
 * attempt logs one line, and that only accepted ones reach the history.
 */
#include "engine/platform/Url.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

TEST(Url, OnlyWebMailAndStoreAddressesOpenEachWithOneLogLine) {
    testsupport::LogCapture log;
    // The history is static and may hold entries from earlier tests. Cleared here, the final count
    // must equal the five accepted addresses.
    eng::Url::ClearHistory();
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://www.instagram.com/example.glorbit/", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/x", true},
        {"mailto:someone@example.org", true},
        {"market://details?id=com.example.glorbit", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"/usr/bin/xterm", false},
        {"-e http://x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"https:", false},
        {"", false},
    };
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        log.Clear();
        // Taken before the attempt, since a refused address must leave the last opened one in
        // place.
        std::string before = eng::Url::LastOpened();
        EXPECT_EQ(eng::Url::Open(c.url), c.opens);
        EXPECT_EQ(log.Count(), 1u);
        if (c.opens) {
            ++opened;
            EXPECT_EQ(eng::Url::LastOpened(), c.url);
        } else {
            EXPECT_EQ(eng::Url::LastOpened(), before);
        }
    }
    EXPECT_EQ(eng::Url::OpenedCount(), opened);
}

}  // namespace
