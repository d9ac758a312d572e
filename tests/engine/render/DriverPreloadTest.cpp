#include "engine/render/DriverPreload.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace eng;

namespace {

bool IsLoaded(const std::string& name) {
    void* h = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Where the vendor library really lives, or nothing when this machine has no Mesa for that interface.
std::optional<std::filesystem::path> VendorDir(const char* vendor) {
    void* h = dlopen(vendor, RTLD_LAZY);
    if (!h) return std::nullopt;
    link_map* map = nullptr;
    std::optional<std::filesystem::path> dir;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        dir = std::filesystem::path(map->l_name).parent_path();
    dlclose(h);
    return dir;
}

// Sets an environment variable for the scope, then puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DriverPreload, LoadsTheLibrariesAndTheDriverNextToTheVendorLibrary) {
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / "glorbit_no_drivers";
    fs::create_directories(scratch);
    struct Case {
        DriverPreload::Api api;
        const char* vendor;
        bool driversPathSet;  // LIBGL_DRIVERS_PATH names a folder without drivers: the one next to the vendor
    };
    for (const Case& c : {Case{DriverPreload::Api::Egl, "libEGL_mesa.so.0", false},
                          Case{DriverPreload::Api::Glx, "libGLX_mesa.so.0", false},
                          Case{DriverPreload::Api::Egl, "libEGL_mesa.so.0", true}}) {
        SCOPED_TRACE(c.vendor + std::string(c.driversPathSet ? " with LIBGL_DRIVERS_PATH" : ""));
        auto dir = VendorDir(c.vendor);
        if (!dir) continue;  // no Mesa for it here: nothing to find
        EnvScope env("LIBGL_DRIVERS_PATH",
                     c.driversPathSet ? std::optional<std::string>(scratch.string()) : std::nullopt);
        DriverPreload preload(c.api);
        preload.Wait();
        preload.Wait();  // again: nothing left to wait for
        const auto& loaded = preload.Loaded();
        const auto names = DriverPreload::Libraries(c.api);
        auto vendorAt = std::find(loaded.begin(), loaded.end(), c.vendor);
        ASSERT_NE(vendorAt, loaded.end());
        // The driver comes right after its vendor library, from the folder Mesa would load it from.
        ASSERT_NE(vendorAt + 1, loaded.end());
        EXPECT_EQ(fs::path(*(vendorAt + 1)), *dir / "dri" / "swrast_dri.so");
        for (const std::string& name : loaded) {
            EXPECT_TRUE(IsLoaded(name)) << name;
            if (name != *(vendorAt + 1)) {
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

TEST(DriverPreload, ADriversPathWithTheDriverIsTakenFirst) {
    namespace fs = std::filesystem;
    auto dir = VendorDir("libEGL_mesa.so.0");
    if (!dir || !fs::exists(*dir / "dri" / "swrast_dri.so")) GTEST_SKIP() << "no Mesa EGL driver here";
    // A second name for the same folder: the driver is found through the variable, not next to the vendor.
    const fs::path link = fs::temp_directory_path() / "glorbit_drivers_link";
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_directory_symlink(*dir / "dri", link);
    {
        EnvScope env("LIBGL_DRIVERS_PATH", (link.string() + ":/nowhere"));
        DriverPreload preload(DriverPreload::Api::Egl);
        preload.Wait();
        EXPECT_NE(
            std::find(preload.Loaded().begin(), preload.Loaded().end(), (link / "swrast_dri.so").string()),
            preload.Loaded().end());
    }
    fs::remove(link, ec);
}
