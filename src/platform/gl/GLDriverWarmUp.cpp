#include "platform/gl/GLDriverWarmUp.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>

std::string GLDriverToWarmUp(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::filesystem::path file = std::filesystem::path(folder) / "swrast_dri.so";
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

std::vector<std::string> GLDriverFolders(const char* driversPath) {
    std::vector<std::string> folders;
    std::istringstream list(driversPath ? driversPath : "");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty()) folders.push_back(folder);
    // The GL library this program calls into; its dri folder is where Mesa keeps its drivers.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&glXGetProcAddressARB), &info) && info.dli_fname)
        folders.push_back((std::filesystem::path(info.dli_fname).parent_path() / "dri").string());
    return folders;
}

void StartGLDriverWarmUp() {
    const std::string driver = GLDriverToWarmUp(GLDriverFolders(std::getenv("LIBGL_DRIVERS_PATH")));
    if (driver.empty()) return;
    // Opened as Mesa's own loader opens it, so that its later open finds the file loaded and
    // bound; never closed. A failed load leaves nothing behind, and the loader serialises this
    // with any other load.
    std::thread([driver] { dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL); }).detach();
}
