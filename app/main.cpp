#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "glorbit: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return RunProgram(*options);
}
