// Field-by-field differences of two project dumps.
#include <algorithm>
#include <set>

#include "model/record_json.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

using nlohmann::json;

// Builds dotted paths: "" and "cfg" give "cfg", and "project" and "Prj_Name" give
// "project.Prj_Name".
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Walks both trees side by side; `key` is the last object key on the path, so elements inside an
// array of a secret field are still printed only as "(differs)".
void Diff(const json& a, const json& b, const std::string& path, const std::string& key, std::vector<std::string>& out) {
    if (a.is_object() && b.is_object()) {
        // The sorted union of both key sets makes the output alphabetical and the same on every
        // run.
        std::set<std::string> keys;
        for (const auto& [k, v] : a.items()) keys.insert(k);
        for (const auto& [k, v] : b.items()) keys.insert(k);
        for (const std::string& k : keys) {
            const std::string p = Join(path, k);
            if (!a.contains(k)) out.push_back(p + ": only in B");
            else if (!b.contains(k)) out.push_back(p + ": only in A");
            else Diff(a[k], b[k], p, k, out);
        }
    } else if (a.is_array() && b.is_array()) {
        // Arrays are compared index by index; the longer one's extra elements are reported one
        // line each as only in A or only in B.
        const std::size_t n = std::max(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::string p = path + "[" + std::to_string(i) + "]";
            if (i >= a.size()) out.push_back(p + ": only in B");
            else if (i >= b.size()) out.push_back(p + ": only in A");
            else Diff(a[i], b[i], p, key, out);
        }
    } else if (a != b) {
        // This covers differing scalars and also mismatched types; for example, 1 against 2 under
        // cVexoAdr gives "cfg.deviceConf.cVexoAdr: 1 -> 2".
        out.push_back(path + ": " + (IsSecretField(key) ? std::string("(differs)") : a.dump() + " -> " + b.dump()));
    }
}

std::string DeviceLabel(std::size_t i, const json& dev) {
    return "device " + std::to_string(i + 1) + " \"" +
           dev["cfg"]["deviceInfo"]["DeviceName"].get<std::string>() + "\"";
}

}  // namespace

// Compares createVersion, then the project record without its file name, then the devices by
// position.
std::vector<std::string> DiffProjectJson(const json& a, const json& b) {
    std::vector<std::string> out;
    Diff(a["createVersion"], b["createVersion"], "createVersion", "createVersion", out);
    json pa = a["project"], pb = b["project"];
    pa.erase("Prj_File");  // the file name, not the file's content
    pb.erase("Prj_File");
    Diff(pa, pb, "project", "project", out);
    const json& da = a["devices"];
    const json& db = b["devices"];
    // Devices are paired by position, so a device inserted in the middle shows up as differences
    // in every device after it.
    for (std::size_t i = 0; i < std::max(da.size(), db.size()); ++i) {
        if (i >= da.size()) {
            out.push_back(DeviceLabel(i, db[i]) + ": only in B");
        } else if (i >= db.size()) {
            out.push_back(DeviceLabel(i, da[i]) + ": only in A");
        } else {
            std::vector<std::string> lines;
            // The paths start empty, and each line is prefixed with A's device label, for example:
            // device 2 "Foyer" cfg.deviceConf.cVexoAdr: 1 -> 2.
            Diff(da[i], db[i], "", "", lines);
            for (const auto& l : lines) out.push_back(DeviceLabel(i, da[i]) + " " + l);
        }
    }
    return out;
}

}  // namespace qx::cli
