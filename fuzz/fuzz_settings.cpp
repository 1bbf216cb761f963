// Settings file reader. The file is rewritten whole on every change, so a rewrite must keep
// every entry, and rewriting what was read back must not change it any further.
#include "FuzzInput.h"
#include "settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".cfg");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;

    const SettingsMap read = LoadSettingsFrom(path);
    SaveSettingsTo(path, read);
    const SettingsMap rewritten = LoadSettingsFrom(path);
    if (rewritten.size() != read.size()) std::abort();  // no entry lost or split
    SaveSettingsTo(path, rewritten);
    if (LoadSettingsFrom(path) != rewritten) std::abort();
    return 0;
}
