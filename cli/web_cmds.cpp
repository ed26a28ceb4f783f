// quelix web info|download: what the maker's web service knows about a device, and its files.
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "terminal_output.h"
#include "cli_context.h"
#include "cli_dialogs.h"
#include "help_language.h"
#include "model/app_services.h"
#include "model/app_settings.h"
#include "model/data_folder.h"
#include "model/settings_file.h"
#include "web/device_answer.h"
#include "web/http_client.h"
#include "web/web_messages.h"

namespace qx::cli {

namespace {

// One instance serves both subcommands; kind keeps its "manual" default for info, which never
// reads it, and an empty outDir means the settings folder.
struct WebOptions {
    std::string deviceId, host, caFile, kind = "manual", outDir;
    bool json = false;
};

struct KindName {
    const char* name;
    FileCategory category;
    const Text* caption;
};
// The order here is the order of the JSON lists and of the printed sections; AnswerJson appends
// "s" to each name for its key, so "firmware" gives "firmwares".
constexpr KindName kKinds[] = {{"manual", FileCategory::Manual, &kCapManuals},
                               {"firmware", FileCategory::Firmware, &kCapFirmware},
                               {"description", FileCategory::Description, &kCapDescription}};

// Strips blanks only, e.g. "  Manuals  " gives "Manuals"; an all-blank string ends empty, as npos
// + 1 wraps to 0 in the second erase.
std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The posted lines: errors and warnings always, the rest with --verbose.
void PrintPosts(const CliContext& ctx, PostQueue& posts) {
    // A line is held back only when it starts with "I " and --verbose is off; every other line
    // goes to stderr.
    for (const Posted& p : posts.TakeAll())
        if (ctx.verbose || p.text.rfind("I ", 0) != 0) std::cerr << TerminalText(p.text) << '\n';
}

// One service session: the installation's settings, with --host and --ca-file for this run.
class WebSession {
public:
    // The settings file is loaded first, then --host and --ca-file replace the stored values, and
    // only then is the client built, so the overrides reach THTTP.
    WebSession(CliContext& ctx, const WebOptions& o) : ctx_(ctx), dialogs_(ctx), services_(AppServices::ForThisProgram()) {
        if (const std::string path = SettingsFileInUse(); !path.empty()) settings_.Load(path);
        WebClientSettings web = ReadWebClientSettings(settings_);
        if (!o.host.empty()) web.host = o.host;
        if (!o.caFile.empty()) web.caFile = o.caFile;
        const auto catalogue = services_.Catalogue(dialogs_, ctx.lang());
        WebClientConfig config{EffectiveWebService(catalogue->web, web), web,
                               WithSlash(services_.dataFolder()) + FindNameNoCase(services_.dataFolder(), "LOG"),
                               ctx.lang()};
        // Declared after posts_ and dialogs_, which it is handed, http_ is destroyed before them.
        http_ = std::make_unique<THTTP>(std::move(config), posts_, dialogs_);
    }

    // The decoded answer, or nothing with the message shown and exit code 1.
    std::optional<DeviceAnswer> Read(const std::string& id) {
        std::vector<std::string> lines;
        // A failed post or an empty reply ends with exit code 1, and the posted lines are the only
        // explanation shown.
        const bool ok = http_->HttpPostJson(id, DeviceInfoRequestBody(id), lines, tUseDevInfo);
        PrintPosts(ctx_, posts_);
        if (!ok || lines.empty()) return Failed();
        // Only the first reply line is decoded; any further lines are ignored.
        DeviceAnswerResult r = DecodeDeviceAnswer(lines.front(), ctx_.lang());
        PrintPosts(ctx_, posts_);
        if (!r.answer) return Fail(ctx_, r.errorMessage, 1), std::nullopt;
        // The answer's own lines go through the queue, so the --verbose filter applies to them
        // too, and they are printed before its error is reported.
        for (const std::string& line : r.answer->posts) posts_.PostLogLine(line);
        PrintPosts(ctx_, posts_);
        if (r.answer->error) return Fail(ctx_, *r.answer->error, 1), std::nullopt;
        return std::move(r.answer);
    }

    bool Download(const OfferedFile& file, const std::string& folder) {
        const std::string target = WithSlash(folder) + ServiceFileBaseName(file.name);
        // A refused overwrite returns false, and RunDownload then skips the remaining files.
        if (!MayOverwriteFile(ctx_, target, kOverwriteQuestion)) return false;
        const DownloadResult r = http_->DownloadFile(file.url, target);
        if (!r.ok) return Fail(ctx_, TerminalText(r.message), 1), false;
        // stdout carries only the saved path, one line per downloaded file.
        std::cout << target << '\n';
        return true;
    }

    std::string Folder(FileCategory c) const {
        // Settings are reread on each call; manuals and descriptions share the documents folder,
        // and only firmware gets its own.
        const AppSettings s = ReadAppSettings(settings_, services_.dataFolder());
        return c == FileCategory::Firmware ? s.pathFirmware : s.pathDocuments;
    }

private:
    std::optional<DeviceAnswer> Failed() {
        ctx_.exitCode = 1;
        return std::nullopt;
    }

    CliContext& ctx_;
    CliDialogs dialogs_;
    AppServices services_;
    SettingsFile settings_;
    PostQueue posts_;
    std::unique_ptr<THTTP> http_;
};

// Keys keep insertion order; a missing device ID or capability text is written as "" rather than
// null, and firmware_name appears only in this form.
nlohmann::ordered_json AnswerJson(const DeviceAnswer& a) {
    nlohmann::ordered_json j;
    j["device_id"] = a.deviceId.value_or("");
    j["capability_text"] = a.capabilityText.value_or("");
    for (const auto& k : kKinds) {
        // The list is set to an empty array first, so a kind without files still shows as [].
        auto& list = j[std::string(k.name) + "s"] = nlohmann::ordered_json::array();
        for (const auto& f : a.of(k.category)) list.push_back({{"file_id", f.id}, {"file_name", f.name}, {"file_url", f.url}});
    }
    j["firmware_name"] = a.szFirmware;
    return j;
}

void PrintAnswer(const CliContext& ctx, const DeviceAnswer& a) {
    const Lang l = ctx.lang();
    std::cout << Trim(kCapDeviceId.in(l)) << ": " << a.deviceId.value_or("") << '\n';
    if (a.capabilityText) std::cout << TerminalText(*a.capabilityText) << '\n';
    for (const auto& k : kKinds) {
        // Every kind gets a heading, even with no files under it.
        std::cout << '\n' << Trim(k.caption->in(l)) << ":\n";
        for (const auto& f : a.of(k.category)) std::cout << "  " << f.name << "  " << f.url << '\n';
    }
}

bool CheckId(CliContext& ctx, const std::string& id) {
    if (IsValidDeviceId(id)) return true;
    // The ID is checked before any session exists, so a malformed ID loads no settings, sends no
    // request and is reported with code 2.
    Fail(ctx, TerminalText(Fmt(kErr2401InvalidDeviceId, ctx.lang(), id)), 2);
    return false;
}

void RunInfo(CliContext& ctx, const WebOptions& o) {
    if (!CheckId(ctx, o.deviceId)) return;
    WebSession session(ctx, o);
    const auto answer = session.Read(o.deviceId);
    if (!answer) return;
    // The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing; the indent is
    // two spaces and ensure_ascii is off.
    if (o.json) RawOut() << AnswerJson(*answer).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else PrintAnswer(ctx, *answer);
}

void RunDownload(CliContext& ctx, const WebOptions& o) {
    if (!CheckId(ctx, o.deviceId)) return;
    const KindName* kind = nullptr;
    // The --kind check admits only the three names in kKinds, so a match is always found before
    // kind is dereferenced.
    for (const auto& k : kKinds)
        if (o.kind == k.name) kind = &k;
    WebSession session(ctx, o);
    const auto answer = session.Read(o.deviceId);
    if (!answer) return;
    const auto& files = answer->of(kind->category);
    if (files.empty()) return Fail(ctx, Fmt(kInf1124NoFilesOfKind, ctx.lang(), o.deviceId, o.kind), 1);
    // -o wins; without it, the folder follows the kind through the settings.
    const std::string folder = o.outDir.empty() ? session.Folder(kind->category) : o.outDir;
    for (const auto& f : files)
        if (!session.Download(f, folder)) return;
}

CommandRegistration reg(700, [](CLI::App& app, CliContext& ctx) {
    // Both callbacks hold a copy of this pointer, so the options outlive this lambda.
    auto o = std::make_shared<WebOptions>();
    const Text deviceIdHelp{"Geräte-ID (12 Zeichen)", "Device ID (12 characters)"};
    CLI::App* web = app.add_subcommand("web", Help(ctx, {"Den Webdienst des Herstellers zu einem Gerät befragen und dessen Dateien holen", "Ask the maker's web service about a device and fetch its files"}));
    web->require_subcommand(1);
    web->add_option("--host", o->host, Help(ctx, {"Host[:Port] des Dienstes für diesen Aufruf (Vorgabe: [WebService] Host)", "Service host[:port] for this run (default: [WebService] Host)"}));
    web->add_option("--ca-file", o->caFile, Help(ctx, {"Zusätzliche CA-Zertifikatsdatei für diesen Aufruf (Vorgabe: [WebService] CaFile)", "Extra CA certificate file for this run (default: [WebService] CaFile)"}))
        ->check(CLI::ExistingFile);
    // fallthrough lets --host and --ca-file come after info or download, because options a
    // subcommand lacks pass up to web.
    web->fallthrough();
    CLI::App* info = web->add_subcommand("info", Help(ctx, {"Ausgeben, was der Dienst über DEVICE-ID weiß", "Print what the service knows about DEVICE-ID"}));
    info->add_option("DEVICE-ID", o->deviceId, Help(ctx, deviceIdHelp))->required();
    info->add_flag("--json", o->json, Help(ctx, {"Die Antwort als JSON ausgeben", "Print the answer as JSON"}));
    info->fallthrough();
    info->callback([&ctx, o] { RunInfo(ctx, *o); });
    CLI::App* download = web->add_subcommand("download", Help(ctx, {"Die Dateien einer Art herunterladen, die der Dienst anbietet", "Download the files of one kind the service offers"}));
    download->add_option("DEVICE-ID", o->deviceId, Help(ctx, deviceIdHelp))->required();
    download->add_option("--kind", o->kind, Help(ctx, {"manual, firmware oder description", "manual, firmware or description"}))
        ->check(CLI::IsMember({"manual", "firmware", "description"}))
        ->required();
    download->add_option("-o,--output", o->outDir, Help(ctx, {"Zielordner (Vorgabe: der Dokumenten- oder Firmwareordner)", "Target folder (default: the documents or firmware folder)"}));
    download->fallthrough();
    download->callback([&ctx, o] { RunDownload(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
