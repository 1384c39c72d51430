#include "scenario/file/SecOption.h"

#include <deque>

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/BoundedRead.h"
#include "scenario/file/SecFormat.h"

namespace tov {
namespace {

// Takes the children out of nodes that are about to die, so that releasing a
// deep tree is a loop instead of one destructor frame per level.
void releaseTree(std::vector<SecOptionPtr>&& work) {
    while (!work.empty()) {
        SecOptionPtr node = std::move(work.back());
        work.pop_back();
        if (node.use_count() != 1) continue;
        if (auto* map = dynamic_cast<SecOptionMap*>(node.get())) {
            for (auto& [key, child] : map->entries) work.push_back(std::move(child));
            map->entries.clear();
        } else if (auto* tuple = dynamic_cast<SecOptionTuple*>(node.get())) {
            for (auto& child : tuple->elements) work.push_back(std::move(child));
            tuple->elements.clear();
        }
    }
}

// A map or tuple whose children are still being read. It holds its node, as a
// map that lost to an earlier equal key is owned by nothing else.
struct OpenContainer {
    SecOptionPtr owner;
    SecOptionMap* map;
    SecOptionTuple* tuple;
    std::uint32_t left;
};

}  // namespace

SecOption::~SecOption() = default;

SecOptionMap::~SecOptionMap() {
    std::vector<SecOptionPtr> children;
    for (auto& [key, child] : entries) children.push_back(std::move(child));
    releaseTree(std::move(children));
}

SecOptionPtr SecOptionMap::find(const std::string& key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? SecOptionPtr() : it->second;
}

SecOptionTuple::~SecOptionTuple() { releaseTree(std::move(elements)); }

SecOptionPtr readOptionNode(lumo::io::MemoryInputStream& in, std::int32_t codePage) {
    // The root is held from the start so that a failure part-way releases the
    // partial tree through the same loop.
    SecOptionPtr root;
    std::deque<OpenContainer> open;
    do {
        std::string key;
        if (!open.empty() && open.back().map) key = readCountedString(in, kMaxOptionString);

        const int kind = in.read();
        if (kind < 0) lumo::io::throwIOFormatException();
        SecOptionPtr node;
        OpenContainer container{nullptr, nullptr, nullptr, 0};
        switch (kind) {
        case kOptionMap: {
            auto map = std::make_shared<SecOptionMap>();
            container = {map, map.get(), nullptr, lumo::io::readUInt32(in)};
            node = std::move(map);
            break;
        }
        case kOptionTuple: {
            auto tuple = std::make_shared<SecOptionTuple>();
            container = {tuple, nullptr, tuple.get(), lumo::io::readUInt32(in)};
            // Every element takes at least five bytes, so this never reserves past the data.
            tuple->elements.reserve(std::min<std::size_t>(container.left, in.remaining() / 5));
            node = std::move(tuple);
            break;
        }
        case kOptionInteger:
            node = std::make_shared<SecOptionInteger>(lumo::io::readInt32(in));
            break;
        case kOptionString:
            node = std::make_shared<SecOptionString>(decodeText(readCountedString(in, kMaxOptionString), codePage));
            break;
        case kOptionLabel:
            node = std::make_shared<SecOptionLabel>(lumo::io::readInt32(in));
            break;
        case kOptionResource:
            node = std::make_shared<SecOptionResource>(lumo::io::readInt32(in));
            break;
        case kOptionBinary:
            node = std::make_shared<SecOptionBinary>(readCountedString(in, kMaxOptionBinary));
            break;
        default:
            throw lumo::io::IOException();
        }

        if (open.empty()) {
            root = node;
        } else {
            OpenContainer& parent = open.back();
            if (parent.map) {
                // The first of two equal keys stays; the later node is read and dropped.
                parent.map->entries.emplace(std::move(key), node);
            } else {
                parent.tuple->elements.push_back(node);
            }
            --parent.left;
        }
        // A dropped duplicate still has its children read; they go with it.
        if (container.left > 0) open.push_back(std::move(container));
        while (!open.empty() && open.back().left == 0) open.pop_back();
    } while (!open.empty());
    return root;
}

std::shared_ptr<SecOptionMap> castToOptionMap(const SecOptionPtr& node) {
    return std::dynamic_pointer_cast<SecOptionMap>(node);
}
std::shared_ptr<SecOptionTuple> castToOptionTuple(const SecOptionPtr& node) {
    return std::dynamic_pointer_cast<SecOptionTuple>(node);
}
std::shared_ptr<SecOptionInteger> castToOptionInteger(const SecOptionPtr& node) {
    return std::dynamic_pointer_cast<SecOptionInteger>(node);
}
std::shared_ptr<SecOptionString> castToOptionString(const SecOptionPtr& node) {
    return std::dynamic_pointer_cast<SecOptionString>(node);
}

std::int32_t getOptionInt(const SecOptionMapPtr& map, const std::string& key, std::int32_t defaultValue) {
    if (!map) return defaultValue;
    const auto integer = castToOptionInteger(map->find(key));
    return integer ? integer->value : defaultValue;
}

std::u16string getOptionString(const SecOptionMapPtr& map, const std::string& key,
                               const std::u16string& defaultValue) {
    if (!map) return defaultValue;
    const auto text = castToOptionString(map->find(key));
    return text ? text->value : defaultValue;
}

}  // namespace tov
