#include "platform/core/LoadableModule.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/core/ProgramFiles.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

std::string getLoadableModuleDirectory() {
    if (const char* folder = std::getenv(kModuleFolderVariable); folder && *folder) {
        std::string path(folder);
        if (path.back() != '/') path += '/';
        return path;
    }
    return text::encodeFileName(getProgramFilesFolder(ProgramFiles::kModules));
}

void* openLoadableModule(const char* fileName, const char* entryName, std::string& error) {
    const std::string path = getLoadableModuleDirectory() + fileName;
    // Every symbol is bound now, so a module that does not fit the program
    // fails here rather than in the middle of a movie.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        error = reason ? reason : path + ": cannot be opened";
        return nullptr;
    }
    void* entry = dlsym(module, entryName);
    if (!entry) {
        error = path + ": has no " + entryName;
        dlclose(module);
        return nullptr;
    }
    return entry;
}

}  // namespace lumo::core
