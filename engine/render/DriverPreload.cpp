#include "engine/render/DriverPreload.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/SharedLibrary.h"

namespace eng {
namespace {

// Mesa's gallium drivers are one file under many names: the software one is there wherever Mesa is, and
// loading it loads whichever of them the display picks. Mesa looks in LIBGL_DRIVERS_PATH first, then in
// "dri" next to its own libraries.
std::string DriverNextTo(const SharedLibrary& vendor) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* dirs = std::getenv("LIBGL_DRIVERS_PATH"); dirs && *dirs) {
        std::string first(dirs);
        first = first.substr(0, first.find(':'));
        fs::path p = fs::path(first) / "swrast_dri.so";
        if (fs::exists(p, ec)) return p.string();
    }
    const std::string own = vendor.Path();
    if (own.empty()) return {};
    fs::path p = fs::path(own).parent_path() / "dri" / "swrast_dri.so";
    return fs::exists(p, ec) ? p.string() : std::string();
}

}  // namespace

DriverPreload::DriverPreload(Api api) : worker_([this, api] { Run(api); }) {}

DriverPreload::~DriverPreload() {
    Wait();
}

void DriverPreload::Wait() {
    if (worker_.joinable()) worker_.join();
}

std::vector<std::string> DriverPreload::Libraries(Api api) {
    if (api == Api::Glx) return {"libGL.so.1", "libGLX_mesa.so.0", "libGLESv2.so.2", "libSDL2_ttf-2.0.so.0"};
    return {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libSDL2_ttf-2.0.so.0"};
}

void DriverPreload::Run(Api api) {
    const std::string vendorName = api == Api::Glx ? "libGLX_mesa.so.0" : "libEGL_mesa.so.0";
    for (const std::string& name : Libraries(api)) {
        SharedLibrary lib = SharedLibrary::Open({name.c_str()}, name);
        if (!lib.ok()) continue;
        loaded_.push_back(name);
        if (name != vendorName) continue;
        // The driver right after its vendor library: it is what the window waits for.
        std::string driver = DriverNextTo(lib);
        if (!driver.empty() && SharedLibrary::Open({driver.c_str()}, driver).ok()) loaded_.push_back(driver);
    }
}

}  // namespace eng
