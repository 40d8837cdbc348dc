/*
 * Checks plug-in modules from the host's side: it calls their exported functions and the factory's
 * function table, and compares result codes, reference counts and whole records with values built
 * apart from the module. ModuleExports::Get loads a module once per path and keeps it, so tests of
 * one module share its factory and the count carries over between them. Tests that expect exact
 * counts therefore need earlier ones to have dropped their references, which the Factory guard
 * does at scope end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "capture_stderr.h"
#include "factory_records.h"
#include "module_exports.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/factory_interfaces.h"

namespace zarnek {
namespace {

using test_support::BytesOf;
using test_support::ClassIdBytes;
using test_support::Factory;
using test_support::Field;
using test_support::Int32Bytes;
using test_support::ModuleExports;
using vst3::IPluginFactory;

const ModuleExports& sondrelModule() { return ModuleExports::Get(SONDREL_MODULE_PATH); }
const ModuleExports& testModule() { return ModuleExports::Get(ZARNEK_TEST_MODULE_PATH); }

// An exit with no entry before it, a repeated entry and a repeated exit must each answer with
// success, however unevenly a host calls them.
TEST(ModuleEntryPoints, AnswerTrueInAnyOrder) {
  const ModuleExports& m = sondrelModule();
  ASSERT_NE(m.handle, nullptr);
#ifdef __linux__
  EXPECT_TRUE(m.moduleExit());  // before any entry: hosts do this after a failed entry
  EXPECT_TRUE(m.moduleEntry(m.handle));
  EXPECT_TRUE(m.moduleEntry(m.handle));
#endif
#ifdef _WIN32
  EXPECT_TRUE(m.exitDll());
  EXPECT_TRUE(m.initDll());
  EXPECT_TRUE(m.initDll());
  EXPECT_TRUE(m.exitDll());
  EXPECT_TRUE(m.exitDll());
#else
  EXPECT_TRUE(m.bundleExit());
  EXPECT_TRUE(m.bundleEntry(nullptr));
  EXPECT_TRUE(m.bundleEntry(nullptr));
  EXPECT_TRUE(m.bundleExit());
  EXPECT_TRUE(m.bundleExit());
#endif
  EXPECT_EQ(m.zarnekModuleEntry(), 1);
  EXPECT_EQ(m.zarnekModuleExit(), 1);
  EXPECT_EQ(m.zarnekModuleExit(), 1);
#ifdef __linux__
  EXPECT_TRUE(m.moduleExit());
#endif
  // The factory works after exit as well.
  Factory factory(m);
  ASSERT_NE(factory.Get(), nullptr);
  EXPECT_EQ(factory->lpVtbl->countClasses(factory.Get()), 2);
}

// Both exported getters must hand out the same object, and each call adds a reference that the
// caller has to release.
TEST(FactorySingleton, SharedWithOneReferencePerCall) {
  const ModuleExports& m = sondrelModule();
  IPluginFactory* first = m.getPluginFactory();
  ASSERT_NE(first, nullptr);
  IPluginFactory* second = m.zarnekGetPluginFactory();
  EXPECT_EQ(first, second);
  // Two getter calls hold 2 references, so addRef answers 3 and the releases count 2, 1, 0. After
  // the 0, neither pointer may be used.
  EXPECT_EQ(first->lpVtbl->addRef(first), 3u);
  EXPECT_EQ(first->lpVtbl->release(first), 2u);
  EXPECT_EQ(first->lpVtbl->release(first), 1u);
  EXPECT_EQ(first->lpVtbl->release(first), 0u);

  // The address is not compared with the old one, since the allocator may reuse the memory; the
  // count starting over is what shows a new object.
  IPluginFactory* fresh = m.getPluginFactory();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->lpVtbl->addRef(fresh), 2u);  // a new object starts at 1
  EXPECT_EQ(fresh->lpVtbl->release(fresh), 1u);
  EXPECT_EQ(fresh->lpVtbl->countClasses(fresh), 2);
  EXPECT_EQ(fresh->lpVtbl->release(fresh), 0u);
}

// GetPluginFactory racing the final release must neither hand out a freed
// object nor leave two singletons (run under the sanitizers to see either).
TEST(FactorySingleton, AcquireRacingTheFinalRelease) {
  const ModuleExports& m = sondrelModule();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // Each thread holds its reference only briefly, so over the 8000 rounds the count can fall
      // to zero many times, which puts a final release next to another thread's acquire.
      for (int i = 0; i < 2000; ++i) {
        IPluginFactory* f = m.getPluginFactory();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->lpVtbl->countClasses(f), 2);
        f->lpVtbl->release(f);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // With the threads joined, these two calls must account for the whole count, 1 and then 0. A
  // reference leaked in the race would leave higher numbers.
  IPluginFactory* a = m.getPluginFactory();
  IPluginFactory* b = m.getPluginFactory();
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->lpVtbl->release(b), 1u);
  EXPECT_EQ(a->lpVtbl->release(a), 0u);
}

// Every generation of the factory interface is the one object with one count:
// a reference taken through any of them is dropped through any other.
TEST(FactoryQueryInterface, EveryFactoryGenerationIsTheSameObject) {
  Factory factory(sondrelModule());
  ASSERT_NE(factory.Get(), nullptr);
  const vst3::TUID* answered[] = {&vst3::IID_FUnknown, &vst3::IID_IPluginFactory,
                                  &vst3::IID_IPluginFactory2, &vst3::IID_IPluginFactory3};
  std::vector<void*> held;
  for (const vst3::TUID* iid : answered) {
    void* obj = nullptr;
    EXPECT_EQ(factory->lpVtbl->queryInterface(factory.Get(), vst3::AsChar8(*iid), &obj),
              vst3::kResultOk);
    EXPECT_EQ(obj, factory.Get());
    held.push_back(obj);
  }
  // 1 (ours) + one per query, seen through the newest interface.
  auto* factory3 = static_cast<vst3::IPluginFactory3*>(held.back());
  // factory3 comes from the last query, the one for IID_IPluginFactory3. 1 + 4 makes 5, so addRef
  // answers 6 and release goes back to 5.
  EXPECT_EQ(factory3->lpVtbl->addRef(factory3), 6u);
  EXPECT_EQ(factory3->lpVtbl->release(factory3), 5u);
  // Released through the oldest interface, the count falls on the same object.
  for (void* obj : held) static_cast<IPluginFactory*>(obj)->lpVtbl->release(obj);
  // The four releases took the count from 5 to 1, the guard's own reference, which is also what
  // keeps factory3 usable here.
  EXPECT_EQ(factory3->lpVtbl->addRef(factory3), 2u);
  factory3->lpVtbl->release(factory3);

  // Flipping one bit of the last byte leaves 15 bytes equal to the real ID, so a comparison that
  // stops short of all 16 would accept it.
  vst3::TUID changed = vst3::IID_IPluginFactory3;
  changed.bytes[15] ^= 0x01;
  for (const vst3::TUID* iid :
       {&vst3::IID_IComponent, &vst3::IID_IPluginBase, static_cast<const vst3::TUID*>(&changed)}) {
    int marker = 0;
    void* obj = &marker;
    EXPECT_EQ(factory->lpVtbl->queryInterface(factory.Get(), vst3::AsChar8(*iid), &obj),
              vst3::kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  EXPECT_EQ(factory->lpVtbl->addRef(factory.Get()), 2u);  // no reference taken by misses
  factory->lpVtbl->release(factory.Get());

  int marker = 0;
  void* obj = &marker;
  // A null ID is an argument error, not a miss, and the output pointer keeps its old value;
  // createInstance, by contrast, clears it for a null ID.
  EXPECT_EQ(factory->lpVtbl->queryInterface(factory.Get(), nullptr, &obj), vst3::kInvalidArgument);
  EXPECT_EQ(obj, &marker);
  EXPECT_EQ(
      factory->lpVtbl->queryInterface(factory.Get(), vst3::AsChar8(vst3::IID_FUnknown), nullptr),
      vst3::kInvalidArgument);
}

TEST(FactoryInfoRecord, AllBytesOfTheShippedFactory) {
  Factory factory(sondrelModule());
  vst3::PFactoryInfo info;
  std::memset(&info, 0xAA, sizeof info);
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory.Get(), &info), vst3::kResultOk);
  // 64 + 256 + 128 + 4 = 452 bytes, with 16 stored as 10 00 00 00. The size check guards the
  // expectation itself, so that a wrong field width here is not taken for a module error.
  std::string expected = Field("Velloran", 64) + Field("", 256) + Field("", 128) + Int32Bytes(16);
  ASSERT_EQ(expected.size(), 452u);
  EXPECT_EQ(BytesOf(info), expected);
  EXPECT_EQ(factory->lpVtbl->getFactoryInfo(factory.Get(), nullptr), vst3::kInvalidArgument);
}

TEST(FactoryInfoRecord, ModuleWithoutFactoryInfoReportsTheDefaults) {
  Factory factory(testModule());
  ASSERT_NE(factory.Get(), nullptr);
  vst3::PFactoryInfo info;
  std::memset(&info, 0xAA, sizeof info);
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory.Get(), &info), vst3::kResultOk);
  std::string expected = Field("Zarnek", 64) + Field("https://zarnek.example", 256) +
                         Field("support@zarnek.example", 128) + Int32Bytes(16);
  EXPECT_EQ(BytesOf(info), expected);
}

TEST(ClassInfoRecord, BothShippedClassesByteForByte) {
  Factory factory(sondrelModule());
  ASSERT_EQ(factory->lpVtbl->countClasses(factory.Get()), 2);
  struct Expected {
    const char* id;
    const char* name;
  };
  const Expected classes[] = {{"com.velloran.sondrel", "Sondrel"},
                              {"com.velloran.sondrel.retained", "Sondrel (Retained)"}};
  for (int index = 0; index < 2; ++index) {
    vst3::PClassInfo info;
    std::memset(&info, 0xAA, sizeof info);
    ASSERT_EQ(factory->lpVtbl->getClassInfo(factory.Get(), index, &info), vst3::kResultOk);
    // 16 + 4 + 32 + 64 = 116 bytes, where 0x7FFFFFFF lies in memory as FF FF FF 7F.
    std::string expected = ClassIdBytes(classes[index].id) + Int32Bytes(0x7FFFFFFF) +
                           Field("Audio Module Class", 32) + Field(classes[index].name, 64);
    ASSERT_EQ(expected.size(), 116u);
    EXPECT_EQ(BytesOf(info), expected) << index;
  }
}

TEST(ClassInfoRecord, OutOfRangeLeavesAZeroRecord) {
  Factory factory(sondrelModule());
  // With two classes, 2 is the first index past the end. The smallest int32 is written as a
  // subtraction because 2147483648 does not fit an int, and its negation would give the braced
  // list a second element type.
  for (vst3::int32 index : {-1, 2, 3, -2147483647 - 1, 2147483647}) {
    vst3::PClassInfo info;
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(factory->lpVtbl->getClassInfo(factory.Get(), index, &info), vst3::kResultFalse);
    EXPECT_EQ(BytesOf(info), std::string(116, '\0')) << index;
  }
  EXPECT_EQ(factory->lpVtbl->getClassInfo(factory.Get(), 0, nullptr), vst3::kInvalidArgument);
}

TEST(CreateInstance, ArgumentChecks) {
  Factory factory(sondrelModule());
  const std::string cid = ClassIdBytes("com.velloran.sondrel");
  const char* iid = vst3::AsChar8(vst3::IID_IComponent);
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(), iid, nullptr),
            vst3::kInvalidArgument);
  int marker = 0;
  void* obj = &marker;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), nullptr, iid, &obj),
            vst3::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = &marker;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(), nullptr, &obj),
            vst3::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);

  // One flipped bit gives an ID of the right length that belongs to no class: a lookup miss, not
  // an argument error.
  std::string unknown = cid;
  unknown[15] = static_cast<char>(unknown[15] ^ 1);
  obj = &marker;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), unknown.data(), iid, &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(CreateInstance, BothShippedClassesBuild) {
  Factory factory(sondrelModule());
  for (const char* id : {"com.velloran.sondrel", "com.velloran.sondrel.retained"}) {
    const std::string cid = ClassIdBytes(id);
    void* obj = nullptr;
    ASSERT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(),
                                              vst3::AsChar8(vst3::IID_IComponent), &obj),
              vst3::kResultOk)
        << id;
    ASSERT_NE(obj, nullptr);
    auto* component = static_cast<vst3::IComponent*>(obj);
    EXPECT_EQ(component->lpVtbl->release(component), 0u) << id;
  }
}

TEST(CreateInstance, ThroughTheTestModule) {
  Factory factory(testModule());
  const std::string cid = ClassIdBytes("com.velloran.test.idle");
  void* obj = nullptr;
  ASSERT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(),
                                            vst3::AsChar8(vst3::IID_IComponent), &obj),
            vst3::kResultOk);
  ASSERT_NE(obj, nullptr);
  auto* component = static_cast<vst3::IComponent*>(obj);
  EXPECT_EQ(component->lpVtbl->release(component), 0u);  // the host held the only reference

  // The class exists but does not offer the requested interface; the answer is the same as for an
  // unknown class ID, again with a null output.
  int marker = 0;
  obj = &marker;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(),
                                            vst3::AsChar8(vst3::IID_IPluginFactory), &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

// A failed class registration at load time must not take the host down in the
// middle of a plug-in scan: it is reported, and the module offers no classes.
TEST(FailedRegistration, ReportedAndTheFactoryIsEmpty) {
  // The capture must start before Get, since the message is printed while the module loads. It
  // also needs this to be the first Get for the path in the process: a later one returns the
  // stored module without loading it.
  test_support::CapturedStderr captured;
  const ModuleExports& broken = ModuleExports::Get(ZARNEK_BROKEN_MODULE_PATH);
  EXPECT_EQ(captured.Take(),
            "zarnek: ZarnekBroken: register class 1: duplicate class ID for "
            "\"com.velloran.test.same\"\n");
  ASSERT_NE(broken.handle, nullptr);
  EXPECT_TRUE(broken.Enter());
  Factory factory(broken);
  ASSERT_NE(factory.Get(), nullptr);
  EXPECT_EQ(factory->lpVtbl->countClasses(factory.Get()), 0);
  vst3::PClassInfo info;
  EXPECT_EQ(factory->lpVtbl->getClassInfo(factory.Get(), 0, &info), vst3::kResultFalse);
  // Even the ID named in the message builds nothing, so the clash is not settled in favour of
  // either class.
  const std::string cid = ClassIdBytes("com.velloran.test.same");
  int marker = 0;
  void* obj = &marker;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory.Get(), cid.data(),
                                            vst3::AsChar8(vst3::IID_IComponent), &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The guard releases its reference only at the end of the scope, after this exit; that works
  // because Get keeps the module loaded.
  EXPECT_TRUE(broken.Exit());
}

TEST(TwoModules, KeepTheirOwnRegistries) {
  Factory shipped(sondrelModule());
  Factory test(testModule());
  // Both factories are alive here, so different addresses do mean different objects.
  EXPECT_NE(shipped.Get(), test.Get());
  EXPECT_EQ(shipped->lpVtbl->countClasses(shipped.Get()), 2);
  EXPECT_GE(test->lpVtbl->countClasses(test.Get()), 1);
}

}  // namespace
}  // namespace zarnek
