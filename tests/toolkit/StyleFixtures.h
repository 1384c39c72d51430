#pragma once
// Toolkit components for the style tests, owned by their tree, and an object
// factory that builds a record of what it was given for a few type names.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "platform/io/MemoryInputStream.h"
#include "toolkit/style/LayoutProperty.h"
#include "toolkit/style/StyledComponent.h"
#include "toolkit/zssl/Parser.h"

namespace velmarin::test {

using lumo::zaf::StyledComponent;
using lumo::zaf::StylePropertyMap;
using lumo::zaf::StyleValue;

// A new toolkit component under parent, which holds the only reference.
inline StyledComponent* addStyled(lumo::imagecompo::Component& parent, std::string type, std::string id = {},
                                  std::string styleClass = {}) {
    auto* child = new StyledComponent(std::move(id), std::move(styleClass), std::move(type));
    parent.addChild(child);
    child->release();
    return child;
}

// The root of a test tree; releasing it frees everything below.
struct ComponentTree {
    ComponentTree(std::string type = "Frame", std::string id = {}, std::string styleClass = {})
        : root(new StyledComponent(std::move(id), std::move(styleClass), std::move(type))) {}
    ~ComponentTree() { root->release(); }
    ComponentTree(const ComponentTree&) = delete;
    ComponentTree& operator=(const ComponentTree&) = delete;

    StyledComponent* root;
};

struct FakeObject {
    std::string type;
    StylePropertyMap properties;
};

// "Box" and "Panel" make a shared FakeObject, "Number" the 32-bit integer
// of its property "n"; every other type fails unless acceptAll is set, when
// any type but "Number" makes a FakeObject.
class FakeObjectFactory : public lumo::zaf::zssl::ParserObjectFactory {
public:
    bool create(const std::string& type, const StylePropertyMap& properties, StyleValue& value) override {
        ++calls;
        if (type == "Number") {
            const auto n = properties.find("n");
            if (n == properties.end()) return false;
            const auto* length = std::any_cast<lumo::zaf::LayoutProperty>(&n->second);
            if (length == nullptr) return false;
            value = length->value;
            return true;
        }
        if (!acceptAll && type != "Box" && type != "Panel") return false;
        value = std::make_shared<const FakeObject>(FakeObject{type, properties});
        return true;
    }

    bool acceptAll = false;
    int calls = 0;
};

// Adds the rules of a sheet that must parse.
inline void addRules(lumo::zaf::StyleSheet& sheet, std::string_view text) {
    lumo::io::MemoryInputStream in(text.data(), text.data() + text.size());
    FakeObjectFactory factory;
    lumo::zaf::zssl::ParseError error;
    ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, sheet, factory))
        << error.message << " at " << error.line << ":" << error.column << " in " << text;
}

}  // namespace velmarin::test
