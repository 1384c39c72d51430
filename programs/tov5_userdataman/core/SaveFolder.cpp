/*
 * Each function builds a fresh user-data request from the context's manufacturer, application,
 * category, default kind and base folder, then resolves it, reads its stored choice or writes one.
 * The listing functions resolve the folder first and pass each entry through a filter. The target
 * tests combine a plain-file check, which follows links, with an exact extension match, so ".SDT"
 * is not save data. Delete targets are backup targets plus ".log" files.
 */
#include "programs/tov5_userdataman/core/SaveFolder.h"

#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/ScenarioSearch.h"
#include "scenario/file/UserDataOptions.h"

namespace userdata {
namespace {

lumo::util::UserDataDirectory requestFor(const companion::CompanionContext& context) {
    // Resolving creates every missing level, so a game that never ran gets its folder here.
    return tov::makeUserDataRequest({context.manufacturer, context.application, context.category},
                                    context.defaultDirType, context.baseFolder, false);
}

}  // namespace

lumo::util::UserDataDirResult resolveSaveFolder(const companion::CompanionContext& context) {
    lumo::util::UserDataDirResult result = requestFor(context).resolveResult();
    lumo::util::warnOfRefusedSaveFolders(result.refused);
    return result;
}

lumo::util::UserDataDirResult resolveSaveFolderAtStart(const companion::CompanionContext& context) {
    lumo::util::UserDataDirResult result = requestFor(context).resolveResult();
    // The log is opened only when something was refused and a folder was still found, and before
    // the warning, so the warning is written into that folder's log; with a refusal but an empty
    // path, only the warning is given.
    if (!result.refused.empty() && !result.path.empty())
        lumo::log::openUserLogFile(lumo::io::fs::joinPath(result.path, lumo::log::kUserLogFileName));
    lumo::util::warnOfRefusedSaveFolders(result.refused);
    return result;
}

lumo::util::UserDataDirChoice readSaveFolderChoice(const companion::CompanionContext& context) {
    return requestFor(context).readRegistryChoice();
}

bool writeSaveFolderChoice(const companion::CompanionContext& context, std::int32_t kind, std::u16string_view text) {
    // writeRegistryChoice gives no result, so success is read from the request's error state after
    // the write.
    lumo::util::UserDataDirectory request = requestFor(context);
    request.writeRegistryChoice(kind, text);
    return !request.hasError();
}

bool listSaveFolderFiles(const companion::CompanionContext& context, std::vector<std::u16string>& list,
                         const FileFilter& filter) {
    const lumo::util::UserDataDirResult folder = resolveSaveFolder(context);
    // An undetermined folder gives false and leaves list as it was, which tells it apart from an
    // empty folder.
    if (folder.path.empty()) return false;
    return companion::listFolderEntries(list, folder.path, filter);
}

bool listBackupTargets(const companion::CompanionContext& context, std::vector<std::u16string>& list) {
    // The filter holds context by reference, so it stays valid only for this call.
    return listSaveFolderFiles(context, list,
                               [&context](const std::u16string& path) { return isBackupTarget(context, path); });
}

bool isSaveDataFile(const companion::CompanionContext& context, std::u16string_view path) {
    const std::u16string extension = lumo::io::fs::getExtension(path);
    // A name without an extension, such as "save", is refused here, so an empty saveFileExtension
    // in the context never matches it.
    if (extension.empty()) return false;
    return extension == context.saveFileExtension || extension == u".sdt" || extension == u".cfg" ||
           extension == u".rep" || extension == u".sdg";
}

bool isLogFile(std::u16string_view path) { return lumo::io::fs::getExtension(path) == u".log"; }

bool isBackupTarget(const companion::CompanionContext& context, const std::u16string& path) {
    return lumo::io::fs::isRegularFile(path) && isSaveDataFile(context, path);
}

bool isDeleteTarget(const companion::CompanionContext& context, const std::u16string& path) {
    return lumo::io::fs::isRegularFile(path) && (isSaveDataFile(context, path) || isLogFile(path));
}

}  // namespace userdata
