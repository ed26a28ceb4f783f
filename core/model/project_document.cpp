/*
 * Keeps the open project and tells observers of each change. Every notifying mutator ends in
 * Changed, which raises the revision, sets the changed flag unless told not to, and calls each
 * observer. SetBusSnapshot and Rename raise the revision without telling anyone. A device command
 * works on a copy made by Clone or CopyFrom, and TakeOver replays its result here through the same
 * mutators, so observers hear only of parts that really differ.
 */
#include "model/project_document.h"

#include <algorithm>
#include <stdexcept>

namespace qx {

DeviceList CopyDevices(const DeviceList& devices) {
    DeviceList copy;
    copy.reserve(devices.size());
    for (const auto& d : devices) copy.push_back(std::make_unique<TDeviceData>(*d));
    return copy;
}

// Reset, ActiveDevice and Saved pass false: they raise the revision but do not count as an unsaved
// change.
void ProjectDocument::Changed(ChangeKind kind, int device, bool marksChanged) {
    ++revision_;
    if (marksChanged) changed_ = true;
    // A copy: an observer may add or remove observers while it is told.
    const auto observers = observers_;
    for (const auto& [id, o] : observers) o(Change{kind, device});
}

void ProjectDocument::Reset(ProjectState state, std::string fileName) {
    state_ = std::move(state);
    fileName_ = std::move(fileName);
    changed_ = false;
    Changed(ChangeKind::Reset, -1, false);
}

bool ProjectDocument::StoreIfChanged(int index, const TDeviceData& rec) {
    TDeviceData& held = *state_.devices.at(static_cast<std::size_t>(index));
    if (held == rec) return false;
    held = rec;
    Changed(ChangeKind::DeviceChanged, index);
    return true;
}

bool ProjectDocument::StoreIfChanged(const TProjectRec& rec) {
    if (state_.project == rec) return false;
    state_.project = rec;
    Changed(ChangeKind::ProjectInfoChanged, -1);
    return true;
}

void ProjectDocument::SetDevices(DeviceList devices, int active) {
    const auto same = [](const DeviceList& a, const DeviceList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return *x == *y; });
    };
    const bool differs = !same(devices, state_.devices);
    state_.devices = std::move(devices);
    // A too-large active index is clamped to the last device: for example, 5 with three devices
    // gives 2, and an empty list gives -1. The comparison runs before the move because afterwards
    // the old list is gone.
    qx::SetActiveDevice(state_, active < deviceCount() ? active : deviceCount() - 1);
    if (differs) Changed(ChangeKind::Reset, -1);
}

int ProjectDocument::AddDevice() {
    if (deviceCount() >= kMaxProjectDevices) throw std::length_error("a project holds at most 32 devices");
    const int index = AddNewDevice(state_);
    qx::SetActiveDevice(state_, index);
    Changed(ChangeKind::DeviceAdded, index);
    return index;
}

void ProjectDocument::DeleteDevice(int index) {
    if (index < 0 || index >= deviceCount()) throw std::out_of_range("no such device");
    state_.devices.erase(state_.devices.begin() + index);
    int active = state_.activeDevice;
    // With devices 0 to 4 and device 3 active: deleting 1 makes the active index 2, the same
    // device; deleting 3 keeps 3, now the device that moved up; deleting 4 while 4 is active gives
    // min(4, 3) = 3; deleting the only device gives -1.
    if (active == index) active = std::min(index, deviceCount() - 1);
    else if (active > index) --active;
    qx::SetActiveDevice(state_, active);
    Changed(ChangeKind::DeviceRemoved, index);
}

void ProjectDocument::SetActiveDevice(int index) {
    if (index == state_.activeDevice) return;
    qx::SetActiveDevice(state_, index);
    Changed(ChangeKind::ActiveDevice, index, false);
}

// Raises the revision without telling observers or marking the project changed.
void ProjectDocument::SetBusSnapshot(DeviceList bus) {
    bus_ = std::move(bus);
    ++revision_;
}

void ProjectDocument::Rename(std::string fileName) {
    fileName_ = std::move(fileName);
    ++revision_;
}

void ProjectDocument::MarkSaved(std::string fileName) {
    fileName_ = std::move(fileName);
    changed_ = false;
    Changed(ChangeKind::Saved, -1, false);
}

std::unique_ptr<ProjectDocument> ProjectDocument::Clone() const {
    auto c = std::make_unique<ProjectDocument>();
    c->CopyFrom(*this);
    return c;
}

void ProjectDocument::CopyFrom(const ProjectDocument& other) {
    // Observers and the next observer id stay this document's own. The revision is copied, so a
    // working copy continues from the original's count.
    if (&other == this) return;
    const ProjectState& o = other.state_;
    state_.project = o.project;
    state_.devices = CopyDevices(o.devices);
    state_.activeDevice = o.activeDevice;
    state_.createVersion = o.createVersion;
    state_.loaded = o.loaded;
    state_.textFormat = o.textFormat;
    state_.textCapacity = o.textCapacity;
    state_.newDeviceNames = o.newDeviceNames;
    bus_ = CopyDevices(other.bus_);
    fileName_ = other.fileName_;
    changed_ = other.changed_;
    revision_ = other.revision_;
}

void ProjectDocument::TakeOver(const ProjectDocument& work, int activeAtStart) {
    const int workActive = work.state().activeDevice;
    // With a different count, the list is replaced and announced as one Reset. With the same
    // count, each device is compared, and only the differing ones are stored and announced.
    if (work.deviceCount() != deviceCount()) {
        SetDevices(CopyDevices(work.state().devices), workActive);
    } else {
        for (int i = 0; i < deviceCount(); ++i) StoreIfChanged(i, work.device(i));
        // The user may have selected another device meanwhile; only the command's own choice moves it.
        if (workActive != activeAtStart) SetActiveDevice(workActive);
    }
    StoreIfChanged(work.state().project);
    SetBusSnapshot(CopyDevices(work.bus()));
}

// Ids start at 1 and only grow, so an id is never reused; RemoveObserver with an unknown id does
// nothing.
int ProjectDocument::AddObserver(Observer o) {
    observers_.emplace_back(nextObserver_, std::move(o));
    return nextObserver_++;
}

void ProjectDocument::RemoveObserver(int id) {
    std::erase_if(observers_, [id](const auto& e) { return e.first == id; });
}

}  // namespace qx
