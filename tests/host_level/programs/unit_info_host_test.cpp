// The unit-info facet as a host and a validator see it: one root unit with one
// program list, fixed answers for everything else, every index checked, and
// the facet offered only to processors with factory programs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module_host.h"
#include "program_host.h"
#include "vst3/base_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {
namespace {

// Every test gets a fresh "Programs ABC" instance and asks its component for the unit-info facet,
// so reference counts and selections do not carry over from one test to the next. Each test
// asserts unit_ first, because all later calls go through it.
class UnitInfoTest : public ::testing::Test {
 protected:
  UnitInfoTest()
      : h_(InstanceOf(ZARNEK_TEST_MODULE_PATH, "Programs ABC")),
        unit_(h_.component, vst3::IID_IUnitInfo) {}
  // Declared before unit_ because unit_ is initialised from h_.component; on destruction the order
  // is reversed and the facet goes before the instance.
  HostInstance h_;
  Held<vst3::IUnitInfo> unit_;
};

TEST_F(UnitInfoTest, OneRootUnitHoldsTheProgramList) {
  ASSERT_TRUE(unit_);
  vst3::IUnitInfo* u = unit_.Get();
  EXPECT_EQ(unit_->getUnitCount(u), 1);
  vst3::UnitInfo info;
  // The record is filled with 0x5A so that a field the call leaves alone shows up: an unwritten
  // name[127] would read 0x5A5A, not 0.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(unit_->getUnitInfo(u, 0, &info), vst3::kResultOk);
  EXPECT_EQ(info.id, 0);
  EXPECT_EQ(info.parentUnitId, -1);
  EXPECT_EQ(Text(info.name), "ABC Programs");
  EXPECT_EQ(info.name[127], 0) << "the whole record is cleared first";
  // The unit refers to its list by this ID, so it has to equal list.id below; a host joins the two
  // records through the number 7.
  EXPECT_EQ(info.programListId, 7);

  EXPECT_EQ(unit_->getProgramListCount(u), 1);
  vst3::ProgramListInfo list;
  std::memset(&list, 0x5A, sizeof list);
  ASSERT_EQ(unit_->getProgramListInfo(u, 0, &list), vst3::kResultOk);
  EXPECT_EQ(list.id, 7);
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(Text(list.name), "ABC Programs");
  EXPECT_EQ(list.name[127], 0);
}

TEST_F(UnitInfoTest, ProgramNamesOnlyForTheListsIdAndItsIndices) {
  ASSERT_TRUE(unit_);
  // List 7 has three programs, so indices 0 to 2 are valid and 3 is the first one past the end.
  // The last two rows pair a valid index with a wrong list ID; 0 is the root unit's ID, which must
  // not pass for a list.
  struct {
    vst3::int32 list;
    vst3::int32 index;
    vst3::tresult result;
    const char* name;
  } cases[] = {
      {7, 0, vst3::kResultOk, "A"},
      {7, 2, vst3::kResultOk, "C"},
      {7, 3, vst3::kResultFalse, "-"},
      {7, -1, vst3::kResultFalse, "-"},
      {7, 0x7FFFFFFF, vst3::kResultFalse, "-"},
      {0, 0, vst3::kResultFalse, "-"},
      {-1, 0, vst3::kResultFalse, "-"},
  };
  for (const auto& tc : cases) {
    // The buffer starts as "-" and the refused rows expect "-" again, so a failed call must leave
    // the caller's text untouched and not clear it.
    vst3::char16 name[128] = {u'-', 0};
    EXPECT_EQ(unit_->getProgramName(unit_.Get(), tc.list, tc.index, name), tc.result)
        << tc.list << "/" << tc.index;
    EXPECT_EQ(Text(name), tc.name) << tc.list << "/" << tc.index;
  }
  // List and index are valid here, so the null buffer alone decides the result, and it is an
  // invalid argument where a wrong index gives kResultFalse.
  EXPECT_EQ(unit_->getProgramName(unit_.Get(), 7, 0, nullptr), vst3::kInvalidArgument);
}

TEST_F(UnitInfoTest, EveryOtherQueryHasItsFixedAnswer) {
  ASSERT_TRUE(unit_);
  vst3::IUnitInfo* u = unit_.Get();
  vst3::UnitInfo info{};
  vst3::ProgramListInfo list{};
  vst3::char16 value[128] = {};
  // A value no unit has: getUnitByBus answers kResultFalse and must not write its output, which
  // the last line of the test checks.
  vst3::int32 unitId = 42;
  // The calls run while the table is being built, from top to bottom, and the loop below only
  // compares. getSelectedUnit is therefore asked before any selectUnit call; its 0 is the root
  // unit's ID, not a result code.
  struct {
    const char* call;
    vst3::tresult got;
    vst3::tresult expected;
  } cases[] = {
      {"getUnitInfo(1)", unit_->getUnitInfo(u, 1, &info), vst3::kInvalidArgument},
      {"getUnitInfo(-1)", unit_->getUnitInfo(u, -1, &info), vst3::kInvalidArgument},
      {"getUnitInfo(0, null)", unit_->getUnitInfo(u, 0, nullptr), vst3::kInvalidArgument},
      {"getProgramListInfo(1)", unit_->getProgramListInfo(u, 1, &list), vst3::kInvalidArgument},
      {"getProgramListInfo(-1)", unit_->getProgramListInfo(u, -1, &list), vst3::kInvalidArgument},
      {"getProgramListInfo(0, null)", unit_->getProgramListInfo(u, 0, nullptr),
       vst3::kInvalidArgument},
      {"getProgramInfo", unit_->getProgramInfo(u, 7, 0, "name", value), vst3::kResultFalse},
      {"hasProgramPitchNames", unit_->hasProgramPitchNames(u, 7, 0), vst3::kResultFalse},
      {"getProgramPitchName", unit_->getProgramPitchName(u, 7, 0, 60, value), vst3::kResultFalse},
      {"getSelectedUnit", unit_->getSelectedUnit(u), 0},
      {"selectUnit(0)", unit_->selectUnit(u, 0), vst3::kResultOk},
      {"selectUnit(5)", unit_->selectUnit(u, 5), vst3::kInvalidArgument},
      {"selectUnit(-1)", unit_->selectUnit(u, -1), vst3::kInvalidArgument},
      {"getUnitByBus", unit_->getUnitByBus(u, 0, 0, 0, 0, &unitId), vst3::kResultFalse},
      {"setUnitProgramData", unit_->setUnitProgramData(u, 7, 0, nullptr), vst3::kNotImplemented},
  };
  for (const auto& tc : cases) EXPECT_EQ(tc.got, tc.expected) << tc.call;
  EXPECT_EQ(unitId, 42);
}

TEST_F(UnitInfoTest, TheFacetSharesTheObjectsCountAndInterfaces) {
  ASSERT_TRUE(unit_);
  vst3::IUnitInfo* u = unit_.Get();
  // Host references: component, processor, controller, unit info.
  EXPECT_EQ(unit_->addRef(u), 5u);
  // Back to the fixture's four references. The later checks build on this number, so each
  // reference taken in the test has to be given back before the next count is read.
  EXPECT_EQ(unit_->release(u), 4u);
  void* controller = nullptr;
  ASSERT_EQ(unit_->queryInterface(u, vst3::AsChar8(vst3::IID_IEditController), &controller),
            vst3::kResultOk);
  EXPECT_EQ(controller, h_.controller);
  // Drops the reference the query added; without it the final release would return 5 and not 4.
  h_.controller->lpVtbl->release(h_.controller);
  void* again = nullptr;
  ASSERT_EQ(h_.processor->lpVtbl->queryInterface(h_.processor, vst3::AsChar8(vst3::IID_IUnitInfo),
                                                 &again),
            vst3::kResultOk);
  EXPECT_EQ(again, u);
  // This reference was gained through the processor and is returned through the unit-info pointer.
  // The result of 4 (4 + 1 - 1) holds only if both facets work on one count.
  EXPECT_EQ(unit_->release(u), 4u);
}

TEST(OptionalInterfaces, OfferedOnlyForTheCapabilitiesTheProcessorHas) {
  struct {
    const char* module;
    const char* className;
    bool unitInfo;
    bool midiMapping;
  } cases[] = {
      {SONDREL_MODULE_PATH, "Sondrel", false, false},
      {SONDREL_MODULE_PATH, "Sondrel (Retained)", false, false},
      {ZARNEK_TEST_MODULE_PATH, "Idle", false, false},
      {ZARNEK_TEST_MODULE_PATH, "Programs ABC", true, false},
      {ZARNEK_TEST_MODULE_PATH, "MIDI Probe", false, true},
      {ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs", true, false},
      {ZARNEK_EXAMPLES_MODULE_PATH, "Example MIDI Mapping", false, true},
  };
  for (const auto& tc : cases) {
    // A new instance for each row, so the count starts at the host's three references: component,
    // processor and controller.
    HostInstance h = InstanceOf(tc.module, tc.className);
    ASSERT_TRUE(h) << tc.className;
    for (auto [iid, offered] : {std::pair{vst3::IID_IUnitInfo, tc.unitInfo},
                                std::pair{vst3::IID_IMidiMapping, tc.midiMapping}}) {
      // A non-null start value, so that a refused query passes only if it writes null itself.
      void* obj = reinterpret_cast<void*>(0x1);
      vst3::tresult r =
          h.controller->lpVtbl->queryInterface(h.controller, vst3::AsChar8(iid), &obj);
      EXPECT_EQ(r, offered ? vst3::kResultOk : vst3::kNoInterface) << tc.className;
      if (r == vst3::kResultOk) {
        auto* unknown = static_cast<vst3::FUnknown*>(obj);
        // The successful query made it four references; releasing through the obtained interface
        // must lead back to three.
        EXPECT_EQ(unknown->lpVtbl->release(unknown), 3u) << tc.className;
      } else {
        EXPECT_EQ(obj, nullptr) << tc.className;
        // The count can only be read by changing it: addRef returns 4 if the refused query left it
        // at 3, and the release after it restores that for the second interface.
        EXPECT_EQ(h.component->lpVtbl->addRef(h.component), 4u) << "count unchanged";
        h.component->lpVtbl->release(h.component);
      }
    }
  }
}

}  // namespace
}  // namespace zarnek::testhost
