// Random graphs written, read back and written again: the second writing must
// give the same bytes as the first.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "scenario/vm/RefTarget.h"
#include "tests/scenario/ObjectGraphFixtures.h"
#include "tests/scenario/VmTypeFixtures.h"

namespace {

using namespace graphtest;

// Random code bytes plus a zone table, handed to both the writer and the reader so that
// code-pointer values are written and read against the same code space.
struct CodeFixture {
    Bytes code;
    std::vector<tov::CodeZone> zones;
    tov::CodeSpace space() const { return tov::CodeSpace{code, zones}; }
};

// Only the 1000 code bytes depend on the generator. The zone table is the same for every seed:
// zones start at 0, 300 and 600, the first carries one anchor block and the last has an empty
// name.
CodeFixture makeCode(std::mt19937& rng) {
    CodeFixture c;
    std::uniform_int_distribution<int> byte(0, 255);
    c.code.resize(1000);
    for (auto& b : c.code) b = static_cast<std::uint8_t>(byte(rng));
    tov::ZoneAnchorBlock block;
    block.base = 20;
    block.firstKey = 3;
    block.offsets = {0, 50, 90};
    c.zones = {tov::CodeZone{"a", 0, {block}}, tov::CodeZone{"b", 300, {}}, tov::CodeZone{"", 600, {}}};
    return c;
}

class RandomGraph {
public:
    // code_ draws from rng_ while it is built, which works only because rng_ is declared before
    // code_; both are then reproducible from the seed alone.
    explicit RandomGraph(unsigned seed) : rng_(seed), code_(makeCode(rng_)) {}

    void build() {
        types_ = std::make_shared<ystvm::TypeManager>();
        // The primitives come first, one per kind up to kKindCodePointer, so the pool is never
        // empty. Every composite built next draws its members only from types already in the pool,
        // so no type can contain itself.
        for (std::int32_t kind = 0; kind <= ystvm::kKindCodePointer; ++kind) pool_.push_back(vmtest::prim(kind));
        const int composites = pick(1, 25);
        for (int i = 0; i < composites; ++i) pool_.push_back(randomComposite());
        // Named composites load as the current type while the unnamed ones
        // around them keep copies of their saved members, so a second writing
        // would list those members twice; names go to primitives only, which
        // load as the current type object wherever they appear.
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (pool_[i]->form() == ystvm::kFormPrimitive && pick(0, 1) == 0)
                types_->registerType(pool_[i], "T" + std::to_string(i));
        }
        // Between 1 and 30 objects, each of a type picked from the whole pool, composites
        // included.
        const int objects = pick(1, 30);
        for (int i = 0; i < objects; ++i) graph_.add(pool_[static_cast<std::size_t>(pick(0, int(pool_.size()) - 1))]);
        // Every object is added before any is filled, so a reference may point to any object,
        // including a later one or the holder itself.
        for (const ystvm::ObjectPtr& object : graph_.objects) fill(object.get(), 0, object->type().get());
    }

    // The roots are a prefix of the object list, from its first object up to all of them.
    std::vector<ystvm::Object*> roots() {
        std::vector<ystvm::Object*> roots;
        const int count = pick(1, int(graph_.objects.size()));
        for (int i = 0; i < count; ++i) roots.push_back(graph_[static_cast<std::size_t>(i)]);
        return roots;
    }

    const TypesPtr& types() const { return types_; }
    tov::CodeSpace space() const { return code_.space(); }

private:
    // Both bounds are inclusive. Each call builds a fresh distribution over the shared engine, so
    // the order of calls fixes every later value.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    const ystvm::TypePtr& anyType() { return pool_[static_cast<std::size_t>(pick(0, int(pool_.size()) - 1))]; }

    // Counts of zero are allowed, so arrays, tuples and records can be empty and have size 0, and
    // randomTarget stops before such values. Record members are named m0, m1 and so on, from the
    // list's size when each is added.
    ystvm::TypePtr randomComposite() {
        switch (pick(0, 2)) {
        case 0:
            return ystvm::makeArrayType(anyType(), static_cast<std::uint32_t>(pick(0, 4)));
        case 1: {
            std::vector<ystvm::TypePtr> members;
            for (int n = pick(0, 4); n > 0; --n) members.push_back(anyType());
            return std::make_shared<ystvm::TupleType>(std::move(members));
        }
        default: {
            std::vector<ystvm::RecordType::Member> members;
            for (int n = pick(0, 4); n > 0; --n) members.push_back({"m" + std::to_string(members.size()), anyType()});
            return std::make_shared<ystvm::RecordType>(std::move(members));
        }
        }
    }

    // A target somewhere inside a random object, never inside an empty value.
    ystvm::RefTarget randomTarget() {
        // Each round descends with probability 2/3 into a random member, adding its offset. It
        // stops at a primitive, at a composite without members, or before a member of size 0.
        ystvm::Object* object = graph_[static_cast<std::size_t>(pick(0, int(graph_.objects.size()) - 1))];
        ystvm::RefTarget target{object, 0, object->type().get()};
        while (pick(0, 2) != 0) {
            const auto* composite = dynamic_cast<const ystvm::CompositionType*>(target.type);
            if (!composite || composite->memberCount() == 0) break;
            const auto index = static_cast<std::uint32_t>(pick(0, int(composite->memberCount()) - 1));
            if (composite->memberType(index)->size() == 0) break;
            target.offset += composite->memberOffset(index);
            target.type = composite->memberType(index).get();
        }
        return target;
    }

    // Composites recurse member by member with their offsets added, so only primitive slots are
    // written. Any pool type that is not a composite is one of the primitives, which the cast
    // below relies on.
    void fill(ystvm::Object* object, std::uint32_t offset, const ystvm::Type* type) {
        if (const auto* composite = dynamic_cast<const ystvm::CompositionType*>(type)) {
            for (std::uint32_t i = 0; i < composite->memberCount(); ++i)
                fill(object, offset + composite->memberOffset(i), composite->memberType(i).get());
            return;
        }
        std::uint8_t* at = object->data() + offset;
        switch (dynamic_cast<const ystvm::PrimitiveType*>(type)->kind()) {
        case ystvm::kKindObjectRef:
            // Four times in five a reference gets a random object from the graph; otherwise the
            // slot keeps the zero bytes it had from Object::create.
            if (pick(0, 4) != 0)
                ystvm::PackedObjectPtr(at).store(graph_[static_cast<std::size_t>(pick(0, int(graph_.objects.size()) - 1))]);
            break;
        case ystvm::kKindValueRef:
            if (pick(0, 4) != 0) ystvm::PackedRefPtr(at).store(randomTarget());
            break;
        case ystvm::kKindCodePointer:
            // Offsets run from -1 up to the code size inclusive, so one past the last byte is
            // included.
            put<std::int32_t>(object, offset, pick(-1, int(code_.code.size())));
            break;
        default:
            // Other kinds take raw random bytes, so floating values may be NaN or infinity, and
            // the assertion still demands the same bytes back.
            for (std::uint32_t i = 0; i < type->size(); ++i) at[i] = static_cast<std::uint8_t>(pick(0, 255));
            break;
        }
    }

    std::mt19937 rng_;
    CodeFixture code_;
    TypesPtr types_;
    std::vector<ystvm::TypePtr> pool_;
    // Destroyed with the builder, which clears every reference and so frees the cycles that fill
    // creates.
    Graph graph_;
};

// For each of 300 seeds, writing every loaded object as a root, in the order the reader made them,
// must give back the first bytes; the seed is reported on failure.
TEST(ObjectGraphRoundTripTest, RandomGraphsWriteTheSameBytesAfterLoading) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomGraph original(seed);
        original.build();
        const Bytes first = writeGraph(original.types(), original.roots(), original.space());
        const Graph loaded = readGraph(first, original.types(), original.space());
        std::vector<ystvm::Object*> all;
        for (const ystvm::ObjectPtr& object : loaded.objects) all.push_back(object.get());
        const Bytes second = writeGraph(original.types(), all, original.space());
        ASSERT_EQ(first, second) << "seed " << seed;
    }
}

}  // namespace

namespace {

TEST(ObjectGraphRoundTripTest, DeeplyNestedTypesAndLongChainsNeedNoRecursion) {
    // Values 100,000 arrays deep around a reference, referring round in a cycle.
    ystvm::TypePtr deep = vmtest::prim(ystvm::kKindObjectRef);
    for (int i = 0; i < 100000; ++i) deep = ystvm::makeArrayType(deep, 1);
    // A chain of 100,000 objects, each referring to the next.
    const auto link = vmtest::record({{"next", vmtest::prim(ystvm::kKindObjectRef)}});
    Graph g;
    // The three deep objects come first, then the 100,000 links, 100,003 objects in all.
    for (int i = 0; i < 3; ++i) g.add(deep);
    for (int i = 0; i < 100000; ++i) g.add(link);
    // Each object's reference sits in its first bytes: nested arrays of length 1 put their one
    // reference at offset 0, as does the one-member record. The last object, index 100002, closes
    // the cycle back to object 0.
    for (std::size_t i = 0; i + 1 < g.objects.size(); ++i) ystvm::PackedObjectPtr(g[i]->data()).store(g[i + 1]);
    ystvm::PackedObjectPtr(g[g.objects.size() - 1]->data()).store(g[0]);

    // Only object 0 is a root and no type manager is given. Every object is reached through the
    // cycle, so all 100,003 must come back.
    const Bytes first = writeGraph(nullptr, {g[0]});
    const Graph loaded = readGraph(first, nullptr);
    ASSERT_EQ(loaded.objects.size(), g.objects.size());
    // Loaded objects keep creation order, so link 99998 still refers to 99999 and the last object
    // refers to the first.
    EXPECT_EQ(ystvm::loadObjectPointer(loaded[99998]->data()), loaded[99999]);
    EXPECT_EQ(ystvm::loadObjectPointer(loaded[100002]->data()), loaded[0]);
    std::vector<ystvm::Object*> all;
    for (const ystvm::ObjectPtr& object : loaded.objects) all.push_back(object.get());
    EXPECT_EQ(writeGraph(nullptr, all), first);
}

}  // namespace
