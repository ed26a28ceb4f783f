/*
 * Tests ProjectDocument, which takes a whole ProjectState and a file name through Reset and then
 * accepts device and project-info edits only when they differ from what it holds. Each real change
 * raises revision(), sets changed() and is reported to every observer with its kind. MarkSaved
 * clears the flag. Deleting and adding devices keep the active index on the right device.
 * ThreeDevices builds the three named devices the tests start from.
 */
#include "model/project_document.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

ProjectState ThreeDevices() {
    ProjectState s;
    for (const char* name : {"Pforte", "Halle", "Lager"}) {
        AddNewDevice(s);
        s.devices.back()->cfg.deviceConf.szDeviceName = name;
    }
    return s;
}

std::string NameOf(const ProjectDocument& d, int i) { return d.device(i).cfg.deviceConf.szDeviceName.str(); }

TEST(ProjectDocument, StoresOnlyWhatDiffersAndTellsObservers) {
    ProjectDocument doc;
    doc.Reset(ThreeDevices(), "anlage.qpf");
    std::vector<ProjectDocument::ChangeKind> heard;
    doc.AddObserver([&](const ProjectDocument::Change& c) { heard.push_back(c.kind); });
    const auto rev = doc.revision();

    TDeviceData same = doc.device(1);
    // An equal device stores nothing. There is no change flag, no revision step and no observer
    // call, as the final list of heard kinds confirms.
    EXPECT_FALSE(doc.StoreIfChanged(1, same));
    EXPECT_FALSE(doc.changed());
    EXPECT_EQ(doc.revision(), rev);

    same.cfg.deviceConf.szDeviceName = "Halle 2";
    EXPECT_TRUE(doc.StoreIfChanged(1, same));
    EXPECT_TRUE(doc.changed());
    EXPECT_GT(doc.revision(), rev);
    EXPECT_EQ(NameOf(doc, 1), "Halle 2");

    TProjectRec info = doc.state().project;
    info.Prj_Name = "Werk Nord";
    EXPECT_TRUE(doc.StoreIfChanged(info));
    // The second store of the same info returns false, so only one ProjectInfoChanged reaches the
    // observer.
    EXPECT_FALSE(doc.StoreIfChanged(info));
    // MarkSaved clears the changed flag, takes the new file name and is heard as Saved.
    doc.MarkSaved("neu.qpf");
    EXPECT_FALSE(doc.changed());
    EXPECT_EQ(doc.fileName(), "neu.qpf");
    EXPECT_EQ(heard, (std::vector{ProjectDocument::ChangeKind::DeviceChanged,
                                  ProjectDocument::ChangeKind::ProjectInfoChanged, ProjectDocument::ChangeKind::Saved}));
}

TEST(ProjectDocument, DeletingShiftsLaterDevicesAndKeepsTheActiveOne) {
    ProjectDocument doc;
    doc.Reset(ThreeDevices(), "");
    doc.SetActiveDevice(2);
    // Deleting a device before the active one lowers the active index by one, from 2 to 1.
    doc.DeleteDevice(0);
    ASSERT_EQ(doc.deviceCount(), 2);
    EXPECT_EQ(NameOf(doc, 0), "Halle");
    EXPECT_EQ(doc.state().activeDevice, 1);  // still "Lager"
    doc.DeleteDevice(1);                     // the active one: the last remaining device takes over
    EXPECT_EQ(doc.state().activeDevice, 0);
    doc.DeleteDevice(0);
    // With no device left the active index is -1. The document stays changed, and a further delete
    // throws out_of_range.
    EXPECT_EQ(doc.state().activeDevice, -1);
    EXPECT_TRUE(doc.changed());
    EXPECT_THROW(doc.DeleteDevice(0), std::out_of_range);
}

TEST(ProjectDocument, AddsUpToABusOfDevices) {
    ProjectDocument doc;
    // Each AddDevice returns the new index and makes that device active. One past
    // kMaxProjectDevices throws length_error.
    for (int i = 0; i < kMaxProjectDevices; ++i) EXPECT_EQ(doc.AddDevice(), i);
    EXPECT_EQ(doc.state().activeDevice, kMaxProjectDevices - 1);
    EXPECT_THROW(doc.AddDevice(), std::length_error);
}

TEST(ProjectDocument, CloneIsDeepAndEqual) {
    ProjectDocument doc;
    doc.Reset(ThreeDevices(), "a.qpf");
    doc.SetBusSnapshot(CopyDevices(doc.state().devices));
    // The clone takes the devices, the bus snapshot and the file name. A change stored in the
    // clone leaves the original's device and its changed flag as they were.
    auto copy = doc.Clone();
    ASSERT_EQ(copy->deviceCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->device(i), doc.device(i));
    EXPECT_EQ(copy->bus().size(), 3u);
    EXPECT_EQ(copy->fileName(), "a.qpf");
    TDeviceData other = copy->device(0);
    other.cfg.deviceConf.szDeviceName = "anders";
    copy->StoreIfChanged(0, other);
    EXPECT_EQ(NameOf(doc, 0), "Pforte");
    EXPECT_FALSE(doc.changed());
}

}  // namespace
}  // namespace qx
