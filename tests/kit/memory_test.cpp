// What the kit allocates. This program counts every operator new and every Bullet
// allocation, so that it can tell that making bodies, geometries and links allocates
// nothing of the kit's own, and that DestroyWorld gives back everything a populated,
// stepped world took.
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "kit_world.h"

namespace {
std::atomic<long> g_newCalls{0};
std::atomic<long> g_newLive{0};
std::atomic<long> g_bulletCalls{0};
std::atomic<long> g_bulletLive{0};

void* Counted(size_t size, std::atomic<long>& calls, std::atomic<long>& live) {
    void* p = std::malloc(size ? size : 1);
    if (p) {
        ++calls;
        ++live;
    }
    return p;
}

void Uncounted(void* p, std::atomic<long>& live) {
    if (!p) return;
    --live;
    std::free(p);
}

void* AlignedCounted(size_t size, size_t alignment) {
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) return nullptr;
    ++g_newCalls;
    ++g_newLive;
    return p;
}

void* BulletAlloc(size_t size) { return Counted(size, g_bulletCalls, g_bulletLive); }
void BulletFree(void* p) { Uncounted(p, g_bulletLive); }

// Before any Bullet object exists: Bullet must free with the function it allocated with.
const bool g_bulletCounted = [] {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return true;
}();
}  // namespace

void* operator new(size_t size) {
    void* p = Counted(size, g_newCalls, g_newLive);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Counted(size, g_newCalls, g_newLive);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Counted(size, g_newCalls, g_newLive);
}
void* operator new(size_t size, std::align_val_t a) {
    void* p = AlignedCounted(size, static_cast<size_t>(a));
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AlignedCounted(size, static_cast<size_t>(a));
}
void operator delete(void* p) noexcept { Uncounted(p, g_newLive); }
void operator delete[](void* p) noexcept { Uncounted(p, g_newLive); }
void operator delete(void* p, size_t) noexcept { Uncounted(p, g_newLive); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p, g_newLive); }
void operator delete(void* p, std::align_val_t) noexcept { Uncounted(p, g_newLive); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Uncounted(p, g_newLive); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p, g_newLive); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Uncounted(p, g_newLive);
}

// An impossible world must come back as null, not as a failed allocation that ends the
// program: let the sanitizers' allocator return null as the ordinary one does.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

struct Counts {
    long newCalls, newLive, bulletCalls, bulletLive;
};

Counts Now() { return Counts{g_newCalls, g_newLive, g_bulletCalls, g_bulletLive}; }

class NoOp : public BodyControllerCallback {
public:
    void OnControllerStep(PhysController, float) override {}
};

// A world as a pendulum program has it after 'p': floor, slab, cube on a link, and the
// rest of the rigid pool in spheres raining down.
struct Populated {
    PhysWorld world;
    Counts afterCreate, afterPopulate;
};

Populated MakePopulated(NoOp* callback) {
    Populated out{};
    const WorldSizes sizes = SceneSizes(200, 10);
    const PhysVec gravity = V(0.0f, kGravityY, 0.0f);
    out.world = CreateWorld(&sizes, nullptr, &gravity);
    out.afterCreate = Now();
    const PhysKinematicBody floor = CreateKinematicBody(out.world);
    MakeBox(AddGeometry(floor), 100.0f, 0.5f, 100.0f);
    RefreshBounds(floor);
    const PhysVec floorAt = V(0.0f, -20.0f, 0.0f);
    SetKinematicPosition(floor, &floorAt);
    const PhysKinematicBody slab = CreateKinematicBody(out.world);
    MakeBox(AddGeometry(slab), 5.0f, 0.5f, 5.0f);
    RefreshBounds(slab);
    const PhysVec slabAt = V(0.0f, 8.0f, 0.0f);
    SetKinematicPosition(slab, &slabAt);
    const PhysRigidBody cube = CreateRigidBody(out.world);
    SetMass(cube, 0.0125f);
    const PhysVec inertia = BoxInertiaFromSides(1.0f, 1.0f, 1.0f, 0.0125f);
    SetBodyInertia(cube, &inertia);
    MakeBox(AddGeometry(cube), 1.0f, 1.0f, 1.0f);
    RefreshBounds(cube);
    const PhysVec cubeAt = V(8.0f, 3.0f, 0.0f);
    SetPosition(cube, &cubeAt);
    AttachController(cube, callback, 0);
    for (int i = 1;; ++i) {
        const PhysRigidBody sphere = CreateRigidBody(out.world);
        if (!sphere) break;
        SetMass(sphere, 0.001f);
        MakeSphere(AddGeometry(sphere), 1.5f);
        RefreshBounds(sphere);
        const PhysVec at = V(static_cast<float>(i % 20) - 10.0f,
                             20.0f + static_cast<float>(i / 20) * 2.0f,
                             static_cast<float>(i % 7) - 3.0f);
        SetPosition(sphere, &at);
    }
    out.afterPopulate = Now();
    return out;
}

TEST(KitMemoryTest, BodiesGeometriesAndLinksComeFromThePoolsOnly) {
    NoOp callback;
    const Populated p = MakePopulated(&callback);
    ASSERT_NE(p.world, nullptr);
    EXPECT_EQ(RigidBodiesUsed(p.world), 200);
    // The counters do see the kit: the world itself was allocated with new.
    EXPECT_GT(p.afterCreate.newCalls, 0);
    EXPECT_EQ(p.afterPopulate.newCalls - p.afterCreate.newCalls, 0)
        << "the kit allocated per body, geometry or link";
    // Bullet needs memory of its own for each body (broad-phase proxies, its arrays).
    EXPECT_GT(p.afterPopulate.bulletCalls, p.afterCreate.bulletCalls);
    DestroyWorld(p.world);
}

TEST(KitMemoryTest, DestroyWorldGivesBackEverythingOfManyWorlds) {
    NoOp callback;
    // The first world may leave Bullet's lazily made statics behind; every world after it
    // must come and go without a trace.
    const Populated first = MakePopulated(&callback);
    StepWorld(first.world, kFrame, 1, nullptr);
    DestroyWorld(first.world);
    const Counts baseline = Now();
    for (int round = 0; round < 12; ++round) {
        const Populated p = MakePopulated(&callback);
        ASSERT_NE(p.world, nullptr);
        // Enough frames for the rain to reach the floor and pile up: contacts, manifolds
        // and pair caches all grow.
        for (int frame = 0; frame < 150; ++frame) StepWorld(p.world, kFrame, 1, nullptr);
        const Counts stepped = Now();
        EXPECT_GT(stepped.bulletLive, p.afterCreate.bulletLive) << "round " << round;
        DestroyWorld(p.world);
        const Counts after = Now();
        EXPECT_EQ(after.newLive, baseline.newLive) << "round " << round;
        EXPECT_EQ(after.bulletLive, baseline.bulletLive) << "round " << round;
    }
    DestroyWorld(nullptr);
    EXPECT_EQ(Now().newLive, baseline.newLive);
}

TEST(KitMemoryTest, AWorldWhosePoolsCannotBeHadIsNull) {
    const PhysVec gravity = V(0.0f, kGravityY, 0.0f);
    for (int field = 0; field < 3; ++field) {
        WorldSizes sizes = SceneSizes(200, 10);
        // Terabytes: more than any machine here can give.
        if (field == 0) sizes.rigidBodiesCount = INT32_MAX;
        if (field == 1) sizes.kinematicBodyCount = INT32_MAX;
        if (field == 2) sizes.geometriesCount = INT32_MAX;
        const Counts before = Now();
        const PhysWorld world = CreateWorld(&sizes, nullptr, &gravity);
        EXPECT_EQ(world, nullptr) << "field " << field;
        DestroyWorld(world);
        EXPECT_EQ(Now().newLive, before.newLive) << "field " << field;
    }
    // An ordinary world still comes.
    NoOp callback;
    const Populated p = MakePopulated(&callback);
    EXPECT_NE(p.world, nullptr);
    DestroyWorld(p.world);
}

}  // namespace
