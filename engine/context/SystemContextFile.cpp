// The persistent data's file: read from the first source that holds a
// readable one, written to the first source's folder.

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/context/ContextManager.h"
#include "platform/io/BufferedOutputStream.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

void ContextManager::addSystemContextSource(std::u16string folder, std::u16string title, std::int32_t versionCode) {
    if (folder.empty()) return;
    const bool listed = std::any_of(systemSources_.begin(), systemSources_.end(),
                                    [&folder](const SystemContextSource& source) { return source.folder == folder; });
    if (!listed) systemSources_.push_back({std::move(folder), std::move(title), versionCode});
}

std::u16string ContextManager::getSystemContextFilePath() const {
    return systemSources_.empty() ? std::u16string() : systemSources_.front().folder + systemFileName_;
}

std::int32_t ContextManager::loadSystemContext() {
    if (!resetHolders(systemHolders_)) return kSystemContextResetRefused;
    std::int32_t result = kSystemContextLoaded;
    for (const SystemContextSource& source : systemSources_) {
        result = readSystemContextFile(source.folder + systemFileName_, source.title, source.versionCode);
        if (result == kSystemContextLoaded) return result;
    }
    return result;
}

std::int32_t ContextManager::readSystemContextFile(const std::u16string& path, const std::u16string& title,
                                                   std::int32_t versionCode) {
    if (!lumo::io::fs::exists(path) || lumo::io::fs::isDirectory(path)) return kSystemContextMissing;
    ContextBlock body;
    try {
        lumo::io::FileInputStream file(path);
        if (!file.isOpen()) return kSystemContextUnopenable;
        const std::int64_t size = file.size();
        if (size < 0) return kSystemContextUnopenable;
        // Every read below is measured against the bytes the file holds.
        lumo::io::LimitedSizeInputStream in(std::shared_ptr<lumo::io::InputStream>(std::shared_ptr<void>(), &file),
                                            size);
        // The whole title is read before it is judged: a file cut short in
        // its title is damaged, not foreign.
        bool sameTitle = true;
        std::size_t units = 0;
        for (std::uint16_t unit = lumo::io::readUInt16(in); unit != 0; unit = lumo::io::readUInt16(in), ++units)
            if (units >= title.size() || title[units] != unit) sameTitle = false;
        if (units != title.size()) sameTitle = false;
        const std::uint32_t fileCode = lumo::io::readUInt32(in);
        if (!sameTitle) return kSystemContextForeign;
        if (fileCode > static_cast<std::uint32_t>(versionCode)) return kSystemContextNewer;
        body = readBodyBlock(in, static_cast<std::uint64_t>(in.remaining()), static_cast<std::uint8_t>(key_ & 0xFF));
    } catch (const lumo::io::IOException&) {
        return kSystemContextDamaged;
    } catch (const std::bad_alloc&) {
        return kSystemContextDamaged;
    }
    if (body) {
        // The holders read from the body alone: no record reaches past it.
        lumo::io::MemoryInputStream records(body->data(), body->data() + body->size());
        if (loadHolders(systemHolders_, records)) return kSystemContextLoaded;
    }
    return resetHolders(systemHolders_) ? kSystemContextDamaged : kSystemContextResetRefused;
}

bool ContextManager::saveSystemContext() {
    if (systemSources_.empty()) return false;
    const ContextBlock block = saveHolders(systemHolders_);
    if (!hasBytes(block)) return false;
    const SystemContextSource& source = systemSources_.front();
    const std::u16string path = source.folder + systemFileName_;
    // Only a file is replaced; a pipe or a device at the path is left alone.
    if (!lumo::io::fs::isRegularFile(path) && lumo::io::fs::exists(path)) return false;
    lumo::io::ReplacingFileOutputStream file(path);
    if (!file.isOpen()) return false;
    try {
        lumo::io::BufferedOutputStream out(file);
        lumo::io::writeWCString(out, source.title);
        lumo::io::writeInt32(out, source.versionCode);
        writeBodyBlock(out, block, static_cast<std::uint8_t>(key_ & 0xFF));
        out.flush();
    } catch (const lumo::io::IOException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    // Without commit the old file stays as it was.
    return file.commit();
}

}  // namespace tov
