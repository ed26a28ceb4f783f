// quelix project set / get: record fields of one device changed and read without an editor, with
// the limits and dependency rules of the editor pages.
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "terminal_output.h"
#include "model/bus_configuration.h"
#include "model/codepage.h"
#include "model/conversions.h"
#include "model/device_config_rules.h"
#include "model/device_pages.h"
#include "model/lz_rules.h"
#include "model/message_config_rules.h"
#include "help_language.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// This message and the following ones, up to kUnchanged, are the messages of set and get; the ERR
// ones go through Fail with exit code 2.
constexpr Text kErrNoField{"ERR9231 Unbekanntes Feld \"%s\". 'quelix project get DATEI --device N' listet alle Felder.",
                           "ERR9231 Unknown field \"%s\". 'quelix project get FILE --device N' lists every field."};
constexpr Text kErrNoAssignment{"ERR9232 \"%s\" ist keine Zuweisung: FELD=WERT angeben, z. B. cVexoAdr=2.",
                                "ERR9232 \"%s\" is no assignment: give FIELD=VALUE, e.g. cVexoAdr=2."};
constexpr Text kErrValue{"ERR9233 %s=%s: erlaubt ist %s. Nichts wurde gespeichert.",
                         "ERR9233 %s=%s: allowed is %s. Nothing was saved."};
constexpr Text kErrNotKept{
    "ERR9234 %s=%s bleibt nicht: mit den übrigen Einstellungen der Seite wird es %s (%s). Nichts wurde gespeichert.",
    "ERR9234 %s=%s does not stay: with the other settings of the page it becomes %s (%s). Nothing was saved."};
constexpr Text kErrNoPage{"ERR9235 %s: Gerät %d hat keine Seite LZ-Kodierung, der Wert würde nicht gespeichert. Nichts "
                          "wurde gespeichert.",
                          "ERR9235 %s: device %d has no LZ assignment page, the value would not be kept. Nothing was "
                          "saved."};
constexpr Text kChanged{"%s: %s -> %s", "%s: %s -> %s"};
constexpr Text kSaved{"INF9231 %s gespeichert: %d Feld(er) von Gerät %d geändert",
                      "INF9231 %s saved: %d field(s) of device %d changed"};
constexpr Text kUnchanged{"INF9232 Keine Änderung: %s bleibt wie es ist", "INF9232 No change: %s stays as it is"};

// The texts from here to kOffsetValues are what Allowed puts into ERR9233 to describe a field's
// valid values.
constexpr Text kTextValues{"ein Text von höchstens %d Zeichen, ohne Steuerzeichen",
                           "a text of at most %d characters, without control characters"};
constexpr Text kRangeValues{"eine Zahl von %d bis %d", "a number from %d to %d"};
constexpr Text kChoiceValues{"einer der Werte %s", "one of the values %s"};
constexpr Text kFlagValues{"0 oder 1", "0 or 1"};
constexpr Text kOffsetValues{"eine ganze Zahl von -9999 bis 9999", "a whole number from -9999 to 9999"};
// This is what ERR9234 names as the reason when ApplyDevConfigRules changed a value back.
constexpr Text kPageRules{"Regeln der Gerätekonfiguration", "rules of the device configuration"};

// The project page's field length; the others are the device configuration page's.
constexpr int kProjectChars = 255, kAddressMax = 99;  // two digits
// This keeps kAddressMax at 99 in step with the two address digits.
static_assert(kAddressDigits == 2);

// The kind decides how Checked validates a value, how Allowed describes it, and whether get --json
// writes a string or a number.
enum class Kind { Text, Range, Choice, Flag, Offset };

// Each field couples a name with its validation data and two accessors; write expects a value that
// Checked has already returned.
struct Field {
    std::string name;
    Kind kind;
    int lo = 0, hi = 0;        // Text: hi is the length; Range: the bounds
    std::vector<int> choices;  // Choice: the stored values the page offers
    // If this is set, RunSet refuses the field for a device whose PagesOf lacks this page.
    TreeDataType page = tUnknown;  // a page the device must have, else the file would not keep the value
    std::function<std::string(ProjectState&, TDeviceData&)> read;              // UTF-8
    std::function<void(ProjectState&, TDeviceData&, const std::string&)> write;  // a checked value
};

// Stored as CP1252 and shown as UTF-8; the length limit in hi is checked by Checked, not by write.
template <std::size_t N, class Access>
Field TextField(std::string name, int length, Access at) {
    return {std::move(name), Kind::Text, 0, length, {}, tUnknown,
            [at](ProjectState& s, TDeviceData& d) { return Cp1252ToUtf8(at(s, d).str()); },
            [at](ProjectState& s, TDeviceData& d, const std::string& v) { at(s, d) = Utf8ToCp1252(v); }};
}

// write dereferences ParseInteger without a test and relies on Checked having parsed the number;
// int{...} makes the byte print as a number.
template <class Access>
Field ByteField(std::string name, Kind kind, int lo, int hi, std::vector<int> choices, Access at) {
    return {std::move(name), kind, lo, hi, std::move(choices), tUnknown,
            [at](ProjectState& s, TDeviceData& d) { return std::to_string(int{at(s, d)}); },
            [at](ProjectState& s, TDeviceData& d, const std::string& v) {
                at(s, d) = static_cast<std::uint8_t>(*ParseInteger(v));
            }};
}

// This reads and writes one bit, through `bit`, of the record that `at` returns; only "1" sets it,
// and anything else clears it.
template <class R, class Access>
Field FlagField(const char* name, BitField<R> bit, Access at) {
    return {name, Kind::Flag, 0, 1, {}, tUnknown,
            [bit, at](ProjectState& s, TDeviceData& d) { return std::string(bit.Get(at(s, d)) ? "1" : "0"); },
            [bit, at](ProjectState& s, TDeviceData& d, const std::string& v) { bit.Set(at(s, d), v == "1"); }};
}

// This lists the stored values behind a page's list items in item order; for example, Items(4,
// FormatOfItem) gives the values of the four text format entries.
std::vector<int> Items(int count, const std::function<int(int)>& of) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(of(i));
    return v;
}

// These macros make accessors that return a reference into the device's deviceConf or msgConf,
// which the field templates read and assign through.
#define QX_CONF(member) [](ProjectState&, TDeviceData& d) -> auto& { return d.cfg.deviceConf.member; }
#define QX_MSG(member) [](ProjectState&, TDeviceData& d) -> auto& { return d.cfg.msgConf.member; }

// The order built here is the order in which get lists all fields when no names are given.
std::vector<Field> BuildFields() {
    std::vector<Field> f;
    using P = TProjectRec;
    // These fields live in the project record, not in a device: the accessor ignores the device,
    // though --device is still required.
    const std::pair<const char*, str255 P::*> project[] = {
        {"Prj_Name", &P::Prj_Name},   {"Prj_Nr", &P::Prj_Nr},     {"Prj_Sachb", &P::Prj_Sachb}, {"Prj_Tel", &P::Prj_Tel},
        {"Prj_EMail", &P::Prj_EMail}, {"Kde_Name", &P::Kde_Name}, {"Kde_Str", &P::Kde_Str},     {"Kde_Ort", &P::Kde_Ort},
        {"Kde_Sachb", &P::Kde_Sachb}, {"Kde_Tel", &P::Kde_Tel},   {"Kde_Email", &P::Kde_Email}};
    for (const auto& p : project)
        f.push_back(TextField<255>(p.first, kProjectChars,
                                   [m = p.second](ProjectState& s, TDeviceData&) -> str255& { return s.project.*m; }));
    f.push_back(TextField<40>("szDeviceName", kDevNameChars, QX_CONF(szDeviceName)));
    f.push_back(TextField<40>("Zeile1", kIdleTextChars, QX_CONF(recRuheText.Zeile1)));
    f.push_back(TextField<40>("Zeile2", kIdleTextChars, QX_CONF(recRuheText.Zeile2)));
    f.push_back(TextField<40>("Zeile3", kIdleTextChars, QX_CONF(recRuheText.Zeile3)));
    f.push_back(ByteField("cBmzAdr", Kind::Range, 0, kAddressMax, {}, QX_CONF(cBmzAdr)));
    f.push_back(ByteField("cVexoAdr", Kind::Range, 0, kAddressMax, {}, QX_CONF(cVexoAdr)));
    f.push_back(ByteField("cVexoAnz", Kind::Range, 0, kAddressMax, {}, QX_CONF(cVexoAnz)));
    f.push_back(ByteField("cRedbAdr", Kind::Range, 0, kAddressMax, {}, QX_CONF(cRedbAdr)));
    f.push_back(ByteField("cRedbAnz", Kind::Range, 0, kAddressMax, {}, QX_CONF(cRedbAnz)));
    // The offered values are those of the five entries of the page's list, in that order.
    f.push_back(ByteField("cExtDevice", Kind::Choice, 0, 0, Items(5, [](int i) { return int{ExtDeviceOfItem(i)}; }),
                          QX_CONF(cExtDevice)));
    f.push_back(ByteField("cBmzIfDef", Kind::Choice, 0, 0, {1, 2, 3, 4}, QX_CONF(cBmzIfDef)));
    f.push_back(ByteField("cViewCursor", Kind::Choice, 0, 0, {0, 1, 2}, QX_CONF(cViewCursor)));
    f.push_back(ByteField("cTxtformat", Kind::Choice, 0, 0, Items(4, [](int i) { return int{FormatOfItem(i)}; }),
                          QX_MSG(cTxtformat)));
    f.push_back(ByteField("cAppPlugPlay", Kind::Choice, 0, 0, Items(4, [](int i) { return int{PlugPlayOfItem(i)}; }),
                          QX_MSG(cAppPlugPlay)));
    // The offset is kept as text; CheckedOffset decides what is stored.
    f.push_back({"szTxtOffset", Kind::Offset, 0, 0, {}, tUnknown,
                 [](ProjectState&, TDeviceData& d) { return d.cfg.msgConf.szTxtOffset.str(); },
                 [](ProjectState&, TDeviceData& d, const std::string& v) { d.cfg.msgConf.szTxtOffset = v; }});
    // Each checkbox of the device configuration page becomes its own 0/1 field, under the box's
    // name.
    for (const DevConfigBox& b : DevConfigBoxes())
        f.push_back(FlagField(b.name, b.bit, [](ProjectState&, TDeviceData& d) -> auto& { return d.cfg.deviceConf; }));
    for (const MsgConfigBox& b : MsgConfigBoxes())
        f.push_back(FlagField(b.name, b.bit, [](ProjectState&, TDeviceData& d) -> auto& { return d.cfg.msgConf; }));
    // The number of LZ kinds sets the range: with N names, each LzArr entry takes 0 to N-1.
    const int kinds = static_cast<int>(LzKindNames(Lang::En).size());
    // This makes one field per entry, named "LzArr.0" and onward, each of which needs the LZ
    // assignment page.
    for (int i = 0; i < kLzCount; ++i)
        f.push_back({"LzArr." + std::to_string(i), Kind::Range, 0, kinds - 1, {}, tLzCode,
                     [i](ProjectState&, TDeviceData& d) { return std::to_string(int{d.LzArr[std::size_t(i)]}); },
                     [i](ProjectState&, TDeviceData& d, const std::string& v) {
                         d.LzArr[std::size_t(i)] = static_cast<tLzDef>(*ParseInteger(v));
                     }});
    return f;
}

#undef QX_CONF
#undef QX_MSG

const std::vector<Field>& Fields() {
    // The table is built once, on first use, and shared by set and get.
    static const std::vector<Field> fields = BuildFields();
    return fields;
}

// The search is linear and returns the first field with that exact name; the match is
// case-sensitive.
const Field* FindField(const std::string& name) {
    for (const Field& f : Fields())
        if (f.name == name) return &f;
    return nullptr;
}

std::string Allowed(const Field& f, Lang lang) {
    switch (f.kind) {
        case Kind::Text: return Fmt(kTextValues, lang, f.hi);
        case Kind::Range: return Fmt(kRangeValues, lang, f.lo, f.hi);
        case Kind::Flag: return kFlagValues.in(lang);
        case Kind::Offset: return kOffsetValues.in(lang);
        case Kind::Choice: break;
    }
    std::string list;
    // For example, choices {1, 2, 3, 4} give "one of the values 1, 2, 3, 4".
    for (int c : f.choices) list += (list.empty() ? "" : ", ") + std::to_string(c);
    return Fmt(kChoiceValues, lang, list);
}

// The value as the field stores it; nullopt when the page would refuse it.
std::optional<std::string> Checked(const Field& f, const std::string& v) {
    const auto n = ParseInteger(v);
    switch (f.kind) {
        case Kind::Text:
            // A character the device cannot show would be stored as '?'; a control character would reach
            // displays and terminals.
            if (Cp1252ToUtf8(Utf8ToCp1252(v)) != v || static_cast<int>(Utf8ToCp1252(v).size()) > f.hi ||
                std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
                return std::nullopt;
            return v;
        case Kind::Offset: return CheckedOffset(v);
        // Only the exact texts "0" and "1" pass.
        case Kind::Flag: return v == "0" || v == "1" ? std::optional(v) : std::nullopt;
        case Kind::Range:
            if (!n || *n < f.lo || *n > f.hi) return std::nullopt;
            // The number is re-printed instead of returned as typed, so the value matches what
            // read gives back after write.
            return std::to_string(*n);
        case Kind::Choice:
            if (!n || std::find(f.choices.begin(), f.choices.end(), *n) == f.choices.end()) return std::nullopt;
            return std::to_string(*n);
    }
    return std::nullopt;
}

// This holds a field and the value that Checked returned for it.
struct Assignment {
    const Field* field;
    std::string value;
};

// Every assignment checked before any is made: a wrong one changes nothing.
std::optional<std::vector<Assignment>> ParseAssignments(CliContext& ctx, const std::vector<std::string>& args) {
    std::vector<Assignment> out;
    for (const std::string& a : args) {
        const auto eq = a.find('=');
        // The comma expression runs Fail and then returns the empty optional.
        if (eq == std::string::npos) return Fail(ctx, Fmt(kErrNoAssignment, ctx.lang(), a), 2), std::nullopt;
        const std::string name = a.substr(0, eq), value = a.substr(eq + 1);
        const Field* f = FindField(name);
        if (!f) return Fail(ctx, Fmt(kErrNoField, ctx.lang(), name), 2), std::nullopt;
        const auto v = Checked(*f, value);
        if (!v) return Fail(ctx, Fmt(kErrValue, ctx.lang(), name, value, Allowed(*f, ctx.lang())), 2), std::nullopt;
        out.push_back({f, *v});
    }
    return out;
}

// The steps are: parse all arguments, load, check pages, write, apply the page rules, check that
// each value stayed, then save in place.
void RunSet(CliContext& ctx, const std::string& path, int device, const std::vector<std::string>& args) {
    const auto assignments = ParseAssignments(ctx, args);
    if (!assignments) return;
    ProjectState state;
    // DeviceOfProject serves only as a range check here; the device is then taken by index.
    if (!LoadProjectForCli(ctx, path, state, SealedLogins::Keep) || !DeviceOfProject(ctx, state, device)) return;
    TDeviceData& d = *state.devices[static_cast<std::size_t>(device - 1)];
    const auto pages = PagesOf(d);
    // Page checks are made before any write, so a refused field leaves the loaded state untouched.
    for (const auto& a : *assignments)
        if (a.field->page != tUnknown && std::find(pages.begin(), pages.end(), a.field->page) == pages.end())
            return Fail(ctx, Fmt(kErrNoPage, ctx.lang(), a.field->name, device), 2);
    std::vector<std::string> changes;
    for (const auto& [field, value] : *assignments) {
        // A field that already had the value is written anyway but not counted as a change.
        const std::string before = field->read(state, d);
        field->write(state, d, value);
        if (before != value) changes.push_back(Fmt(kChanged, ctx.lang(), field->name, before, value));
    }
    // The device configuration rules may change fields that were just written, such as a flag that
    // other settings do not allow.
    ApplyDevConfigRules(d.cfg.deviceConf, SituationOf(d.cfg.deviceInfo, nullptr));
    for (const auto& [field, value] : *assignments) {
        const std::string now = field->read(state, d);
        // A value that the rules changed ends the command with exit code 2 before any save, so the
        // file keeps its old content.
        if (now != value) return Fail(ctx, Fmt(kErrNotKept, ctx.lang(), field->name, value, now, kPageRules.in(ctx.lang())), 2);
    }
    // If nothing changed, the file is not written at all.
    if (changes.empty()) {
        std::cout << Fmt(kUnchanged, ctx.lang(), path) << '\n';
        return;
    }
    for (const auto& c : changes) std::cout << c << '\n';
    // The exit code after loading is remembered, so the bus warnings below only set 3 when the
    // save left that code unchanged.
    const int exitBefore = ctx.exitCode;
    // Passing path as both target and source means saving in place never asks about overwriting.
    if (!SaveProjectForCli(ctx, state, path, path)) return;
    std::cout << Fmt(kSaved, ctx.lang(), path, static_cast<int>(changes.size()), device) << '\n';
    // What the bus check finds is a warning: the change was what was asked for.
    const auto findings = BusConfigurationFindings(state.devices, ctx.lang());
    for (const auto& f : findings) std::cerr << f << '\n';
    if (!findings.empty() && ctx.exitCode == exitBefore) ctx.exitCode = 3;
}

// Unknown names stop with exit code 2 before the file is loaded.
void RunGet(CliContext& ctx, const std::string& path, int device, const std::vector<std::string>& names, bool json) {
    std::vector<const Field*> wanted;
    for (const auto& n : names) {
        const Field* f = FindField(n);
        if (!f) return Fail(ctx, Fmt(kErrNoField, ctx.lang(), n), 2);
        wanted.push_back(f);
    }
    // With no names given, every field is listed in the order of BuildFields.
    if (wanted.empty())
        for (const Field& f : Fields()) wanted.push_back(&f);
    ProjectState state;
    if (!LoadProjectForCli(ctx, path, state, SealedLogins::Keep) || !DeviceOfProject(ctx, state, device)) return;
    TDeviceData& d = *state.devices[static_cast<std::size_t>(device - 1)];
    nlohmann::json j = nlohmann::json::object();
    for (const Field* f : wanted) {
        const std::string v = f->read(state, d);
        if (json)
            j[f->name] = f->kind == Kind::Text || f->kind == Kind::Offset ? nlohmann::json(v) : nlohmann::json(std::stoi(v));
        else
            std::cout << f->name << '=' << v << '\n';
    }
    // The indented JSON object goes out in one piece after all fields are read.
    if (json) RawOut() << j.dump(2) << '\n';
}

CommandRegistration reg(301, [](CLI::App& app, CliContext& ctx) {
    CLI::App* project = app.get_subcommand("project");
    // set and get share one Options object, which works because only one subcommand runs per call.
    struct Options {
        std::string file;
        // The default of 1 is never used on its own, because --device is required by both
        // commands.
        int device = 1;
        std::vector<std::string> items;
        bool json = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* set = project->add_subcommand("set", Help(ctx, {"Felder eines Geräts im Projekt ändern: FELD=WERT ...", "Change fields of a project's device: FIELD=VALUE ..."}));
    set->add_option("FILE", o->file, Help(ctx, {"Projektdatei (wird an Ort und Stelle gespeichert)", "Project file (saved in place)"}))->required();
    set->add_option("--device", o->device, Help(ctx, kHelpDeviceNumber))->required();
    set->add_option("ASSIGNMENTS", o->items, Help(ctx, {"FELD=WERT, z. B. szDeviceName=Foyer cVexoAdr=2", "FIELD=VALUE, e.g. szDeviceName=Foyer cVexoAdr=2"}))->required();
    set->callback([&ctx, o] { RunSet(ctx, o->file, o->device, o->items); });

    CLI::App* get = project->add_subcommand("get", Help(ctx, {"Felder eines Geräts im Projekt als FELD=WERT ausgeben (ohne FELD alle)", "Print fields of a project's device as FIELD=VALUE (all without FIELD)"}));
    get->add_option("FILE", o->file, Help(ctx, kHelpProjectFile))->required();
    get->add_option("--device", o->device, Help(ctx, kHelpDeviceNumber))->required();
    get->add_option("FIELD", o->items, Help(ctx, {"Feldnamen, z. B. cVexoAdr LzArr.3", "Field names, e.g. cVexoAdr LzArr.3"}));
    get->add_flag("--json", o->json, Help(ctx, {"Ein JSON-Objekt ausgeben", "Print one JSON object"}));
    get->callback([&ctx, o] { RunGet(ctx, o->file, o->device, o->items, o->json); });
});

}  // namespace

}  // namespace qx::cli
