/*
 * Reads a material's fields in their fixed file order: name, four colours, power, texture name.
 */
#include "render3d/model/M3MMaterial.h"

namespace lumo::gl::m3m {

void M3MMaterial::readPayload() {
    name_ = readName();
    diffuse_ = readColor();
    ambient_ = readColor();
    specular_ = readColor();
    emissive_ = readColor();
    power_ = readFloat();
    textureName_ = readName();
}

}  // namespace lumo::gl::m3m
