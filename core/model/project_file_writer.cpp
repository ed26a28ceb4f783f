#include "model/project_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "build_info.h"
#include "model/atomic_file.h"
#include "model/project_file_layout.h"
#include "model/program_messages.h"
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

class DomWriter {
public:
    explicit DomWriter(const ProjectWriterInfo& info) : info_(info) {}

    static void SetText(pugi::xml_node n, std::string_view cp1252) {
        if (cp1252.empty()) return;  // written as <name/>
        const std::string t = RecordTextToXml(cp1252);
        n.text().set(t.c_str(), t.size());
    }
    void Value(pugi::xml_node parent, const char* name, std::string_view cp1252) {
        SetText(parent.append_child(name), cp1252);
    }
    void Number(pugi::xml_node parent, const char* name, unsigned v) {
        parent.append_child(name).text().set(v);
    }
    static void Attr(pugi::xml_node n, const char* name, std::string_view cp1252) {
        pugi::xml_attribute a = n.append_attribute(name);
        if (IsAsciiText(cp1252)) {
            a.set_value(cp1252.data(), cp1252.size());
        } else {
            const std::string t = RecordTextToXml(cp1252);
            a.set_value(t.c_str(), t.size());
        }
    }
    static void AttrUtf8(pugi::xml_node n, const char* name, const char* utf8) { n.append_attribute(name) = utf8; }

    static pugi::xml_node Section(pugi::xml_node parent, const SectionDef& s, const std::string& captionUtf8) {
        pugi::xml_node n = parent.append_child(s.element);
        n.append_attribute("NODE_TYPE") = s.nodeType;
        n.append_attribute("typeIndex") = static_cast<unsigned>(s.typeIndex);
        n.append_attribute("text") = captionUtf8.c_str();
        return n;
    }
    static pugi::xml_node Section(pugi::xml_node parent, const SectionDef& s) { return Section(parent, s, s.caption); }

    template <class Rec, std::size_t N>
    void Fields(pugi::xml_node parent, const Rec& rec, const std::array<Field<Rec>, N>& fields) {
        for (const auto& f : fields) {
            std::visit(Overloaded{
                           [&](str40 Rec::*m) { Value(parent, f.element, (rec.*m).view()); },
                           [&](str80 Rec::*m) { Value(parent, f.element, (rec.*m).view()); },
                           [&](str255 Rec::*m) { Value(parent, f.element, (rec.*m).view()); },
                           [&](auto m) { Number(parent, f.element, static_cast<unsigned>(rec.*m)); },
                       },
                       f.member);
        }
    }

    void Project(pugi::xml_node root, const TProjectRec& p) {
        pugi::xml_node s = Section(root, kProjektInfo, kProjectCaptionPrefix + RecordTextToXml(p.Prj_Name.view()));
        for (const auto& f : kProjectFields) {
            const auto m = std::get<str255 TProjectRec::*>(f.member);
            Value(s, f.element, m == &TProjectRec::changeDate ? std::string_view(info_.today) : (p.*m).view());
        }
        Value(s, kPrjInfoElement, p.PrjInfo.view());
    }

    void DeviceData(pugi::xml_node dev, const TDevInfoRec& i) {
        pugi::xml_node s = Section(dev, kDeviceData);
        for (const auto& [name, m] : kDevInfoFields) Value(s, name, (i.*m).view());
        Number(s, kDeviceTypeElement, i.DeviceType);
    }

    void Bluetooth(pugi::xml_node dev, const TBlueUsrArray& users) {
        if (users[0].szUser.empty()) return;
        pugi::xml_node s = Section(dev, kBluetooth);
        for (int i = 0; i < kBlueUserCount; ++i) {
            const TBlueUser& u = users[i];
            if (u.szUser.empty()) continue;
            const std::string name = kBlueUserPrefix + std::to_string(i);
            const std::string cred = EncryptBlueUser(u.szUser.view(), u.szPw.view(), info_.blueUserKey, info_.log);
            s.append_child(name.c_str()).text().set(cred.c_str());
        }
    }

    void Lz(pugi::xml_node dev, const TDeviceData& d) {
        if (d.cfg.deviceInfo.ShortH.view() != kBoschShort) return;
        pugi::xml_node s = Section(dev, kLz);
        for (int n = 0; n < kLzCount; ++n) {
            if (d.LzArr[n] == tLzNo) continue;
            const std::string name = kLzPrefix + std::to_string(n);
            s.append_child(name.c_str()).text().set(LzDefText(d.LzArr[n]));
        }
    }

    void Bereiche(pugi::xml_node dev, const TDeviceData& d) {
        if ((d.cfg.msgConf.cAppSys2 & 0x02) == 0) return;
        pugi::xml_node s = Section(dev, kBereiche);
        for (int i = 0; i < kBereichCount; ++i) {
            const TBereichRec& b = d.BereichArr[i];
            const std::string name = kBereichPrefix + std::to_string(i + 1);
            pugi::xml_node e = s.append_child(name.c_str());
            AttrUtf8(e, "Attrib1", fmt::format("{:02X}", b.Attrib1).c_str());
            Attr(e, "AdrStart", b.AdrStart.view());
            Attr(e, "AdrEnd", b.AdrEnd.view());
        }
    }

    void ZelvarQ(pugi::xml_node dev, const TCfgZelvarQ& z) {
        pugi::xml_node s = Section(dev, kZelvarQ);
        TCfgZelvarQ copy = z;
        copy.zelvarQVer = kZelvarQVersionText;
        Fields(s, copy, kZelvarQFields);
    }

    void Espa(pugi::xml_node dev, const TCfgEspa& e) {
        pugi::xml_node s = Section(dev, kEspa);
        Number(s, "ProtDef", e.ProtDef);
        pugi::xml_node port = s.append_child("Schnittstelle");
        for (const EspaEnumDef& def : EspaPortEnums()) {
            const std::uint8_t v = def.get(e.cfgPort);
            pugi::xml_node n = port.append_child(def.element);
            n.append_attribute("Index") = static_cast<unsigned>(v);
            if (v < def.count) n.text().set(def.names[v]);
        }
        Value(port, kEspaGsmPin, e.cfgPort.szGsmPin.view());
        pugi::xml_node headers = s.append_child("Msg_Header");
        for (int i = 0; i < kEspaHeaderCount; ++i) Value(headers, kEspaHeaders[i], e.E_Header[i].view());

        pugi::xml_node rules = s.append_child("Regeln");
        for (int i = 0; i < std::clamp(e.RegelAnz, 0, kEspaRuleCount); ++i) {
            const TEspaRule& r = e.RegelArr[i];
            pugi::xml_node n = rules.append_child(fmt::format("R{:03d}", i + 1).c_str());
            Attr(n, "Name", RuleNameForFile(r.Name.view()));
            n.append_attribute("AlTyp") = static_cast<unsigned>(r.AlTyp);
            n.append_attribute("AlSysTyp") = static_cast<unsigned>(r.AlSysTyp);
            Attr(n, "GrpStart", r.GrpStart.view());
            Attr(n, "GrpEnde", r.GrpEnde.view());
            Attr(n, "NewText", r.NewText.view());
            n.append_attribute("BeepCode") = static_cast<unsigned>(r.BeepCode);
            References(n, r.Target);
        }
        pugi::xml_node groups = s.append_child("Gruppen");
        for (int i = 0; i < std::clamp(e.GruppeAnz, 0, kEspaGroupCount); ++i) {
            pugi::xml_node n = groups.append_child(fmt::format("G{:03d}", i + 1).c_str());
            Attr(n, "Name", e.GruppeArr[i].Name.view());
            References(n, e.GruppeArr[i].Member);
        }
        pugi::xml_node pagers = s.append_child("Pager");
        for (int i = 0; i < std::clamp(e.PagerAnz, 0, kEspaPagerCount); ++i) {
            pugi::xml_node n = pagers.append_child(fmt::format("P{:03d}", i + 1).c_str());
            Attr(n, "Name", e.PagerArr[i].Name.view());
            Attr(n, "Nummer", e.PagerArr[i].Number.view());
        }
    }

    static void References(pugi::xml_node n, const std::array<str40, kEspaTargetCount>& refs) {
        for (const str40& ref : refs)
            if (!ref.empty()) Attr(n.append_child("GRP"), "Name", ref.view());
    }

    static void Meldungen(pugi::xml_node dev, std::vector<TFatDataType>& texts) {
        pugi::xml_node s = Section(dev, kMeldungen);
        for (TFatDataType& row : texts) {
            ClearDefaults(row);
            pugi::xml_node n = s.append_child(kMeldung);
            for (const auto& [name, m] : kMeldungAttrs) Attr(n, name, (row.*m).view());
        }
    }

    // Empty fault and disablement texts stand for their defaults.
    static void ClearDefaults(TFatDataType& r) {
        if (r.StText1 == "St\xF6rung") r.StText1 = "";
        if (r.AbText1 == "Abschaltung") r.AbText1 = "";
        if (r.StText2 == r.AlText2) r.StText2 = "";
        if (r.AbText2 == r.AlText2) r.AbText2 = "";
        if (r.StText3 == r.AlText3) r.StText3 = "";
        if (r.AbText3 == r.AlText3) r.AbText3 = "";
    }

    void Device(pugi::xml_node devices, TDeviceData& d) {
        pugi::xml_node dev = Section(devices, kDevice, RecordTextToXml(d.cfg.deviceInfo.DeviceName.view()));
        DeviceData(dev, d.cfg.deviceInfo);
        Bluetooth(dev, d.cfg.deviceInfo.BlueUserArr);
        Fields(Section(dev, kDevConfig), d.cfg.deviceConf, kDevConfFields);
        Fields(Section(dev, kMsgConfig), d.cfg.msgConf, kMsgConfFields);
        Lz(dev, d);
        Fields(Section(dev, kRuheText), d.cfg.deviceConf.recRuheText, kRuheTextFields);
        Bereiche(dev, d);
        ZelvarQ(dev, d.cfgZelvarQ);
        if (d.cfg.deviceConf.cExtDevice == 1 || d.cfg.deviceConf.cExtDevice == 2) Espa(dev, d.cfgEspa);
        Meldungen(dev, d.FatTexte);
    }

private:
    const ProjectWriterInfo& info_;
};

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

std::string ProgramPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::string_view RuleNameForFile(std::string_view name) {
    const std::size_t cut = name.size() >= 4 && name[3] == ' ' ? 4 : 5;
    return name.substr(std::min(cut, name.size()));
}

ProjectWriterInfo CurrentWriterInfo() {
    ProjectWriterInfo info;
    info.appPath = ProgramPath();
    info.version = QX_VERSION;
    info.versionDate = QX_BUILD_DATE;
    const LocalTime t = SystemClock::Instance().Local();
    info.today = fmt::format("{:02d}.{:02d}.{:04d}", t.day, t.month, t.year);
    return info;
}

std::string ProjectFileBytes(ProjectState& state, const ProjectWriterInfo& info) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "iso-8859-1";
    pugi::xml_node root = doc.append_child(kRoot);
    DomWriter w(info);
    DomWriter::AttrUtf8(root, "app", info.appPath.c_str());
    w.Attr(root, "Version", info.version);
    w.Attr(root, "Version_Date", info.versionDate);
    w.Attr(root, "Create_Version", state.createVersion.empty() ? info.version : state.createVersion);
    w.Project(root, state.project);
    pugi::xml_node devices = DomWriter::Section(root, kDevices);
    for (auto& d : state.devices) w.Device(devices, *d);

    std::string out;
    Latin1XmlWriter latin1(out);
    doc.save(latin1, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

bool SaveProjectFile(ProjectState& state, const std::string& path, const ProjectWriterInfo& info, std::string* error) {
    try {
        return WriteFileAtomically(path, ProjectFileBytes(state, info), error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string SaveErrorMessage(const std::string& path, const std::string& reason, Lang lang) {
    return Fmt(kErr1062ProjectSave, lang, path, reason);
}

}  // namespace qx
