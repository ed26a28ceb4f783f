/*
 * Turns a ProjectState into the bytes of a project file and saves them with an atomic write. Head
 * renders the declaration and the root start tag through pugixml. FileWriter then appends the
 * project record and every device straight into the same string, driven by the layout tables, and
 * ProjectFileBytes closes the root. Each Section or Begin is matched by a Close or an end call on
 * the same element. The state is only read: the change date, the ZelvarQ version and default texts
 * are swapped in on the fly or on copies.
 */
#include "model/project_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "build_info.h"
#include "model/atomic_file.h"
#include "model/codepage.h"
#include "model/project_file_layout.h"
#include "model/project_file_memory.h"
#include "model/program_messages.h"
#include "model/version_info.h"
#include "model/xml_latin1.h"
#include "seams/clock.h"

namespace qx {

namespace {

using namespace qpf;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The file's elements straight into its bytes; the layout tables name them.
class FileWriter {
public:
    // stored is held by reference, keyed by the address of each login in the state, and must
    // outlive the writer.
    FileWriter(std::string& out, const ProjectWriterInfo& info, const std::unordered_map<const TBlueUser*, StoredLogin>& stored)
        : x_(out, 1), info_(info), stored_(stored) {}

    // The reader finds sections by their NODE_TYPE attribute and dispatches on typeIndex, so these
    // attributes are what make the element read back as a section.
    void Section(const SectionDef& s, std::string_view captionCp1252) {
        x_.Begin(s.element);
        x_.Attr("NODE_TYPE", s.nodeType);
        x_.Attr("typeIndex", static_cast<unsigned>(s.typeIndex));
        x_.Attr("text", captionCp1252);
        x_.Open();
    }
    void Section(const SectionDef& s) { Section(s, FixedCaption(s)); }

    template <class Rec, std::size_t N>
    void Fields(const Rec& rec, const std::array<Field<Rec>, N>& fields) {
        for (const auto& f : fields) {
            // String members go out as their text. The generic lambda takes every other member
            // type and writes it cast to unsigned, so a byte field of 65 is written as 65, not as
            // a letter.
            std::visit(Overloaded{
                           [&](str40 Rec::*m) { x_.Value(f.element, (rec.*m).view()); },
                           [&](str80 Rec::*m) { x_.Value(f.element, (rec.*m).view()); },
                           [&](str255 Rec::*m) { x_.Value(f.element, (rec.*m).view()); },
                           [&](auto m) { x_.Value(f.element, static_cast<unsigned>(rec.*m)); },
                       },
                       f.member);
        }
    }
    template <class Rec, std::size_t N>
    void FieldSection(const SectionDef& s, const Rec& rec, const std::array<Field<Rec>, N>& fields) {
        Section(s);
        Fields(rec, fields);
        x_.Close(s.element);
    }

    void Project(const TProjectRec& p) {
        Section(kProjektInfo, kProjectCaptionPrefix + p.Prj_Name.str());
        for (const auto& f : kProjectFields) {
            const auto m = std::get<str255 TProjectRec::*>(f.member);
            // Every kProjectFields entry must hold a str255 member, or std::get throws and the
            // save fails. changeDate is written as info_.today while the record keeps its own
            // value.
            x_.Value(f.element, m == &TProjectRec::changeDate ? std::string_view(info_.today) : (p.*m).view());
        }
        x_.Value(kPrjInfoElement, p.PrjInfo.view());
        x_.Close(kProjektInfo.element);
    }

    void DeviceData(const TDevInfoRec& i) {
        Section(kDeviceData);
        for (const auto& [name, m] : kDevInfoFields) x_.Value(name, (i.*m).view());
        x_.Value(kDeviceTypeElement, static_cast<unsigned>(i.DeviceType));
        x_.Close(kDeviceData.element);
    }

    void Bluetooth(const TBlueUsrArray& users) {
        // When the first slot is unused the whole section is left out, whatever the later slots
        // hold.
        if (!users[0].InUse()) return;
        Section(kBluetooth);
        for (int i = 0; i < kBlueUserCount; ++i) {
            const TBlueUser& u = users[i];
            if (!u.InUse()) continue;
            const std::string name = kBlueUserPrefix + std::to_string(i);
            // With no user name the slot's sealed text goes out as held. The numbers after the
            // prefix keep the slot index, gaps included.
            if (u.szUser.empty()) x_.Value(name, u.sealed);
            else if (const StoredLogin* s = Unchanged(u)) x_.Value(name, s->text);
            else x_.Value(name, EncryptBlueUser(u.szUser.view(), u.szPw.view(), info_.blueUserKey, info_.log));
        }
        x_.Close(kBluetooth.element);
    }

    const StoredLogin* Unchanged(const TBlueUser& u) const {
        const auto it = stored_.find(&u);
        // A login counts as unchanged only when it is the same object as when stored and its user
        // and password still match. Then the text read from the file is written back rather than
        // encrypting again.
        return it != stored_.end() && it->second.user == u.szUser && it->second.password == u.szPw ? &it->second
                                                                                                    : nullptr;
    }

    void Lz(const TDeviceData& d) {
        // Other ShortH values get no LZ section. Slots holding tLzNo are skipped, so the numbers
        // after kLzPrefix can have gaps.
        if (d.cfg.deviceInfo.ShortH.view() != kBoschShort) return;
        Section(kLz);
        for (int n = 0; n < kLzCount; ++n) {
            if (d.LzArr[n] == tLzNo) continue;
            const std::string name = kLzPrefix + std::to_string(n);
            x_.Value(name, LzNameCp1252(d.LzArr[n]));
        }
        x_.Close(kLz.element);
    }

    void Bereiche(const TDeviceData& d) {
        // Gated by bit 0x02 of cAppSys2. When it is set, all kBereichCount entries are written,
        // with index 0 named with suffix 1.
        if ((d.cfg.msgConf.cAppSys2 & 0x02) == 0) return;
        Section(kBereiche);
        for (int i = 0; i < kBereichCount; ++i) {
            const TBereichRec& b = d.BereichArr[i];
            x_.Begin(kBereichPrefix + std::to_string(i + 1));
            // Two uppercase hex digits: 10 becomes 0A.
            x_.Attr("Attrib1", fmt::format("{:02X}", b.Attrib1));
            x_.Attr("AdrStart", b.AdrStart.view());
            x_.Attr("AdrEnd", b.AdrEnd.view());
            x_.EndEmpty();
        }
        x_.Close(kBereiche.element);
    }

    void ZelvarQ(const TCfgZelvarQ& z) {
        TCfgZelvarQ copy = z;
        // The version text is stamped on a copy, so the device's own record stays as it is.
        copy.zelvarQVer = kZelvarQVersionText;
        FieldSection(kZelvarQ, copy, kZelvarQFields);
    }

    void Espa(const TCfgEspa& e) {
        Section(kEspa);
        x_.Value("ProtDef", e.ProtDef);
        x_.Begin("Schnittstelle");
        x_.Open();
        for (const EspaEnumDef& def : EspaPortEnums()) {
            const std::uint8_t v = def.get(e.cfgPort);
            x_.Begin(def.element);
            x_.Attr("Index", v);
            // Index holds the raw value. The element text is its name when the value is below the
            // table's count, and empty otherwise.
            x_.EndText(def.element, v < def.count ? std::string_view(def.names[v]) : std::string_view());
        }
        x_.Value(kEspaGsmPin, e.cfgPort.szGsmPin.view());
        x_.Close("Schnittstelle");
        x_.Begin("Msg_Header");
        x_.Open();
        for (int i = 0; i < kEspaHeaderCount; ++i) x_.Value(kEspaHeaders[i], e.E_Header[i].view());
        x_.Close("Msg_Header");

        List("Regeln", 'R', e.RegelAnz, kEspaRuleCount, [&](int i) {
            const TEspaRule& r = e.RegelArr[i];
            x_.Attr("Name", RuleNameForFile(r.Name.view()));
            x_.Attr("AlTyp", r.AlTyp);
            x_.Attr("AlSysTyp", r.AlSysTyp);
            x_.Attr("GrpStart", r.GrpStart.view());
            x_.Attr("GrpEnde", r.GrpEnde.view());
            x_.Attr("NewText", r.NewText.view());
            x_.Attr("BeepCode", r.BeepCode);
            References(r.Target);
        });
        List("Gruppen", 'G', e.GruppeAnz, kEspaGroupCount, [&](int i) {
            x_.Attr("Name", e.GruppeArr[i].Name.view());
            References(e.GruppeArr[i].Member);
        });
        List("Pager", 'P', e.PagerAnz, kEspaPagerCount, [&](int i) {
            x_.Attr("Name", e.PagerArr[i].Name.view());
            x_.Attr("Nummer", e.PagerArr[i].Number.view());
            x_.Open();
        });
        x_.Close(kEspa.element);
    }

    // A list element with one child per entry, named by letter and three-digit number; `entry`
    // writes its attributes and any children.
    template <class Entry>
    void List(const char* element, char letter, int count, int limit, Entry entry) {
        x_.Begin(element);
        x_.Open();
        // A negative count writes no entries, and a count above limit writes only limit of them.
        for (int i = 0; i < std::clamp(count, 0, limit); ++i) {
            // Letter R with i 0 gives R001; i 9 gives R010.
            const std::string name = fmt::format("{}{:03d}", letter, i + 1);
            x_.Begin(name);
            entry(i);
            x_.Close(name);
        }
        x_.Close(element);
    }

    // GRP children of the entry begun last.
    void References(const std::array<str40, kEspaTargetCount>& refs) {
        // Closes the start tag of the entry, so all its attributes must be written before this
        // call. Empty references are skipped.
        x_.Open();
        for (const str40& ref : refs) {
            if (ref.empty()) continue;
            x_.Begin("GRP");
            x_.Attr("Name", ref.view());
            x_.EndEmpty();
        }
    }

    void Meldungen(const std::vector<TFatDataType>& texts) {
        Section(kMeldungen);
        for (const TFatDataType& text : texts) {
            // Saving leaves the project as it is: the defaults are emptied on a copy.
            const TFatDataType row = TextAsStored(text);
            x_.Begin(kMeldung);
            for (const auto& [name, m] : kMeldungAttrs) x_.Attr(name, (row.*m).view());
            x_.EndEmpty();
        }
        x_.Close(kMeldungen.element);
    }

    void Device(const TDeviceData& d) {
        Section(kDevice, d.cfg.deviceInfo.DeviceName.view());
        DeviceData(d.cfg.deviceInfo);
        Bluetooth(d.cfg.deviceInfo.BlueUserArr);
        FieldSection(kDevConfig, d.cfg.deviceConf, kDevConfFields);
        FieldSection(kMsgConfig, d.cfg.msgConf, kMsgConfFields);
        Lz(d);
        FieldSection(kRuheText, d.cfg.deviceConf.recRuheText, kRuheTextFields);
        Bereiche(d);
        ZelvarQ(d.cfgZelvarQ);
        // ESPA is written only when cExtDevice is 1 or 2.
        if (d.cfg.deviceConf.cExtDevice == 1 || d.cfg.deviceConf.cExtDevice == 2) Espa(d.cfgEspa);
        Meldungen(d.FatTexte);
        x_.Close(kDevice.element);
    }

    void Devices(const DeviceList& devices) {
        Section(kDevices);
        for (const auto& d : devices) Device(*d);
        x_.Close(kDevices.element);
    }

private:
    // The LZ kind names are UTF-8 in their table.
    static const std::string& LzNameCp1252(tLzDef kind) {
        static const std::array<std::string, kLzDefCount> names = [] {
            std::array<std::string, kLzDefCount> t;
            for (int k = 0; k < kLzDefCount; ++k) t[static_cast<std::size_t>(k)] = Utf8ToCp1252(LzDefText(static_cast<tLzDef>(k)));
            return t;
        }();
        // A kind beyond the table falls back to the name of kind 0.
        return names[kind < kLzDefCount ? kind : 0];
    }
    // The fixed captions are UTF-8 in the layout table.
    static std::string FixedCaption(const SectionDef& s) { return Utf8ToCp1252(s.caption); }

    Latin1XmlOut x_;
    const ProjectWriterInfo& info_;
    const std::unordered_map<const TBlueUser*, StoredLogin>& stored_;
};

// Declaration and root start tag through the DOM, so the program path comes out as the DOM
// writes any text; FileWriter writes the rest up to the end tag of the root.
std::string Head(const ProjectState& state, const ProjectWriterInfo& info) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "iso-8859-1";
    pugi::xml_node root = doc.append_child(kRoot);
    root.append_attribute("app") = info.appPath.c_str();
    auto attr = [&](const char* name, std::string_view cp1252) {
        const std::string t = RecordTextToXml(cp1252);
        root.append_attribute(name).set_value(t.c_str(), t.size());
    };
    attr("Version", info.version);
    attr("Version_Date", info.versionDate);
    // A project with no creating version takes the running version; otherwise the stored one is
    // kept.
    attr("Create_Version", state.createVersion.empty() ? info.version : state.createVersion);
    root.append_child("X");
    std::string out;
    Latin1XmlWriter latin1(out);
    doc.save(latin1, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    // The child X makes the root come out with a separate start tag rather than as an empty
    // element. Cutting at the last placeholder leaves only the declaration and the root start tag,
    // and ProjectFileBytes appends the end tag.
    static constexpr std::string_view kPlaceholder = "\r\n  <X/>";
    const std::size_t at = out.rfind(kPlaceholder);
    if (at == std::string::npos) throw std::runtime_error("project file head not written");
    out.resize(at);
    return out;
}

std::size_t ExpectedSize(const ProjectState& state) {
    std::size_t rows = 0;
    for (const auto& d : state.devices) rows += d->FatTexte.size();
    // About 200 bytes per message row plus 64 KiB per device plus one more: 2 devices with 1000
    // rows reserve 200000 + 196608 = 396608 bytes.
    return 200 * rows + 64 * 1024 * (state.devices.size() + 1);
}

std::string ProgramPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::string_view RuleNameForFile(std::string_view name) {
    // A space as fourth character cuts four, anything else cuts five. R01 Fire and R001 Fire both
    // give Fire, and a name shorter than five characters without that space gives an empty view.
    const std::size_t cut = name.size() >= 4 && name[3] == ' ' ? 4 : 5;
    return name.substr(std::min(cut, name.size()));
}

ProjectWriterInfo CurrentWriterInfo() {
    ProjectWriterInfo info;
    info.appPath = ProgramPath();
    info.version = QX_VERSION;
    info.versionDate = ProgramVersionInfo().LblVersionDate;
    const LocalTime t = SystemClock::Instance().Local();
    info.today = fmt::format("{:02d}.{:02d}.{:04d}", t.day, t.month, t.year);
    return info;
}

TFatDataType TextAsStored(TFatDataType r) {
    if (r.StText1 == "St\xF6rung") r.StText1 = "";
    if (r.AbText1 == "Abschaltung") r.AbText1 = "";
    // The second and third fault and disablement texts default to the alarm text of the same
    // number, so equality with it means default.
    if (r.StText2 == r.AlText2) r.StText2 = "";
    if (r.AbText2 == r.AlText2) r.AbText2 = "";
    if (r.StText3 == r.AlText3) r.StText3 = "";
    if (r.AbText3 == r.AlText3) r.AbText3 = "";
    return r;
}

std::string ProjectFileBytes(const ProjectState& state, const ProjectWriterInfo& info) {
    std::string out = Head(state, info);
    // Reserving after Head keeps the head in the new buffer. The large-buffer hint has to name
    // that buffer, so it follows reserve and precedes the bulk of the writes.
    out.reserve(ExpectedSize(state));
    PrepareLargeBuffer(out.data(), out.capacity());
    FileWriter w(out, info, state.storedLogins);
    w.Project(state.project);
    w.Devices(state.devices);
    out += "\r\n</";
    out += kRoot;
    out += ">\r\n";
    return out;
}

bool SaveProjectFile(const ProjectState& state, const std::string& path, const ProjectWriterInfo& info, std::string* error) {
    try {
        // Exceptions while building the bytes, such as a missing head placeholder, become false
        // with their text before anything is written to path.
        return WriteFileAtomically(path, ProjectFileBytes(state, info), error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string SaveErrorMessage(const std::string& path, const std::string& reason, Lang lang) {
    std::error_code ec;
    // Only when a regular file exists at path does the message add that the previous file is
    // unchanged; otherwise that part is empty.
    const bool previous = std::filesystem::is_regular_file(path, ec);
    return Fmt(kErr1062ProjectSave, lang, path, reason, previous ? kPreviousFileUnchanged.in(lang) : "");
}

}  // namespace qx
