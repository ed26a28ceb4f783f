#pragma once
// The open project as the windows see it: the project state, the bus snapshot (the device records as
// last read from the bus), the file name, the changed flag and a revision that grows with every change.
// Observers hear of each change, so an item model can follow without copying the project.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/project_state.h"

namespace qx {

class ProjectDocument {
public:
    enum class ChangeKind { Reset, DeviceAdded, DeviceRemoved, DeviceChanged, ProjectInfoChanged, ActiveDevice, Saved };
    struct Change {
        ChangeKind kind;
        int device = -1;  // the device concerned, where there is one
    };
    using Observer = std::function<void(const Change&)>;

    ProjectDocument() = default;
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    const ProjectState& state() const { return state_; }
    const DeviceList& bus() const { return bus_; }
    const std::string& fileName() const { return fileName_; }
    bool changed() const { return changed_; }
    std::uint64_t revision() const { return revision_; }
    int deviceCount() const { return static_cast<int>(state_.devices.size()); }
    const TDeviceData& device(int index) const { return *state_.devices.at(static_cast<std::size_t>(index)); }

    // A freshly loaded or new project; nothing changed yet.
    void Reset(ProjectState state, std::string fileName);
    // Stores `rec` only when it differs byte for byte from what the document holds; then the project
    // counts as changed. Returns whether anything was stored.
    bool StoreIfChanged(int index, const TDeviceData& rec);
    bool StoreIfChanged(const TProjectRec& rec);
    // Appends a device with the new-device defaults and makes it active; returns its index.
    int AddDevice();
    // Later devices move up one place; the active device stays the same device where it still exists.
    void DeleteDevice(int index);
    void SetActiveDevice(int index);
    void SetBusSnapshot(DeviceList bus);
    // The snapshot is run-time state: write project updates it block by block; never saved.
    DeviceList& busSnapshot() { return bus_; }
    // The device list after a read from the devices; counts as a change when it differs.
    void SetDevices(DeviceList devices, int active);
    // A new name without saving (after a read the project belongs to the devices, not to the open file).
    void Rename(std::string fileName);
    // After a successful save under `fileName`: the document's data stays as it is.
    void MarkSaved(std::string fileName);
    // A deep copy without observers (for a save on another thread, or a comparison).
    std::unique_ptr<ProjectDocument> Clone() const;
    // Becomes a deep copy of `other`, observers kept and not told (the working copy of a device command).
    void CopyFrom(const ProjectDocument& other);
    // Takes over what a device command changed in its working copy, which started as a copy of this
    // document with `activeAtStart` active; observers hear of each change as if made here.
    void TakeOver(const ProjectDocument& work, int activeAtStart);

    int AddObserver(Observer o);
    void RemoveObserver(int id);

private:
    void Changed(ChangeKind kind, int device, bool marksChanged = true);

    ProjectState state_;
    DeviceList bus_;
    std::string fileName_;
    bool changed_ = false;
    std::uint64_t revision_ = 0;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

DeviceList CopyDevices(const DeviceList& devices);

}  // namespace qx
