#pragma once
// A material: its colours and power laid out as a Direct3D 9 material, which
// nothing here uses, and the name of its texture, which drawing looks up.

#include <string>

#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MMaterial : public M3MObject {
public:
    const std::string& getName() const { return name_; }
    const M3MColor& getDiffuse() const { return diffuse_; }
    const M3MColor& getAmbient() const { return ambient_; }
    const M3MColor& getSpecular() const { return specular_; }
    const M3MColor& getEmissive() const { return emissive_; }
    float getPower() const { return power_; }
    const std::string& getTextureName() const { return textureName_; }

protected:
    void readPayload() override;

private:
    std::string name_;
    M3MColor diffuse_;
    M3MColor ambient_;
    M3MColor specular_;
    M3MColor emissive_;
    float power_ = 0.0f;
    std::string textureName_;
};

}  // namespace lumo::gl::m3m
