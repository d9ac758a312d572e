#pragma once
// Opening an address in the system's handler (browser, store, mail). Only http, https, mailto and market
// addresses open; anything else is refused, so data from outside can never launch a local program or file.
#include <string>
#include <string_view>

namespace eng {

class Url {
public:
    // Logs one line. Opens through SDL when a real display exists, otherwise only records the address.
    // Returns false for a refused address.
    static bool Open(std::string_view url);
    // Whether the address has an allowed scheme and no control characters or spaces.
    static bool IsAllowed(std::string_view url);
    // The last address accepted by Open (empty when none), and how many were accepted.
    static std::string LastOpened();
    static int OpenedCount();
    static void ClearHistory();
};

}  // namespace eng
