#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefArray.h"

using namespace engine;

namespace {
// Counts its own destruction so tests can see when the last reference goes.
class Tracked : public Ref {
public:
    explicit Tracked(int* deaths) : m_pDeaths(deaths) {}
    ~Tracked() override { ++*m_pDeaths; }

private:
    int* m_pDeaths;
};
}   // namespace

TEST(Autorelease, ObjectLivesUntilThePoolDrains) {
    AutoreleasePool::shared().drain();
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(AutoreleasePool::shared().contains(object));
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::shared().size(), 0u);
}

TEST(Autorelease, RetainedObjectSurvivesTheDrainAndDiesAtItsLastRelease) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    object->autorelease();
    object->retain();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    // Creation gives one reference and retain() a second; the drain takes one back, which leaves
    // 1.
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Autorelease, AssigningTheHeldObjectToItsOwnFieldKeepsItAlive) {
    int deaths = 0;
    Tracked* field = nullptr;
    auto* object = new Tracked(&deaths);
    assignRetained(field, static_cast<Tracked*>(object));
    object->release();              // only the field holds it now
    assignRetained(field, field);   // must not free it on the way
    EXPECT_EQ(deaths, 0);
    releaseAndClear(field);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(field, nullptr);
}

TEST(Autorelease, ArrayReleasesItsEntriesWhenItGoes) {
    int deaths = 0;
    RefArray* array = RefArray::create();
    // Keeps the array past the drain below, so that its own release is what frees the entry.
    array->retain();
    auto* a = new Tracked(&deaths);
    array->addObject(a);
    // A null entry counts too: one object and one null make 2.
    array->addObject(nullptr);
    a->release();
    EXPECT_EQ(array->count(), 2u);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    array->release();
    EXPECT_EQ(deaths, 1);
}
