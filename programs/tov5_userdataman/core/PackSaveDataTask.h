#pragma once
// Backs up save-data files into a zip file: one deflated entry per file,
// named by the file's name alone (UTF-8), dated with its local modification
// time. An existing zip is replaced only once the new one is complete; a
// failure or an abort leaves it as it was.

#include <string>
#include <vector>

#include "programs/tov5_userdataman/core/Task.h"

namespace lumo::io {
class InputStream;
}

namespace userdata {

class PackSaveDataTask final : public Task {
public:
    PackSaveDataTask(std::u16string zipPath, std::vector<std::u16string> files);
    ~PackSaveDataTask() override { stopWorker(); }

protected:
    void run() override;

private:
    bool writeZip();
    bool addFile(void* zip, const std::u16string& path);
    bool copyFileData(void* zip, lumo::io::InputStream& in);

    const std::u16string zipPath_;
    const std::vector<std::u16string> files_;
};

}  // namespace userdata
