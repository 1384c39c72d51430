#pragma once
// The root of a model file ("McmF"): its version and its model.

#include <cstdint>
#include <memory>

#include "platform/io/InputStream.h"
#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MModel;

class M3MFileVersion : public M3MObject {
public:
    // The only version there is.
    static constexpr std::uint32_t kVersion = 2;

    std::uint32_t getVersion() const { return version_; }

protected:
    void readPayload() override;

private:
    std::uint32_t version_ = 0;
};

class M3MFile : public M3MObject {
public:
    const std::shared_ptr<M3MFileVersion>& getVersion() const { return version_; }
    const std::shared_ptr<M3MModel>& getModel() const { return model_; }

protected:
    // A later version or model replaces an earlier one.
    void addChild(const std::shared_ptr<M3MObject>& child) override;
    // A version 2 and a model.
    void validate() const override;

private:
    std::shared_ptr<M3MFileVersion> version_;
    std::shared_ptr<M3MModel> model_;
};

// Reads one model file from the stream's current position. Malformed data
// throws lumo::io::IOFormatException; the stream's own IOException passes on.
std::shared_ptr<M3MFile> loadModelFile(io::InputStream& stream);

}  // namespace lumo::gl::m3m
