// quelix decode-firmware: the identity a firmware identification string stands for.
#include <memory>
#include <utility>

#include "cli_context.h"
#include "help_language.h"
#include "identity_output.h"
#include "model/catalogue_lookup.h"
#include "model/codepage.h"
#include "model/firmware_string.h"
#include "model/app_services.h"
#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

namespace qx::cli {

namespace {

// An empty catalogue or language means the default: the installed catalogue file and the context's
// language.
struct DecodeOptions {
    std::string catalogue;
    std::string lang;
    std::string text;
};

// A firmware string with a blank and a build behind it is a whole identification text.
constexpr std::size_t kIdentificationMinLength = kFirmwareStringLength + 2;

// Replays the messages collected during the catalogue load to stderr, with "\r\n" turned into
// plain line ends.
void PrintMessages(const ScriptedDialogs& dialogs) {
    for (const auto& s : dialogs.shown) {
        std::string t = s.text;
        for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, "\n");
        std::cerr << t << '\n';
    }
}

void Run(CliContext& ctx, const DecodeOptions& o) {
    // Only "de" and "en" pass the option check, so anything other than "en" here is German.
    const Lang lang = o.lang.empty() ? ctx.lang() : (o.lang == "en" ? Lang::En : Lang::De);
    const std::string path = o.catalogue.empty() ? AppServices::ForThisProgram().DataFile(kCatalogueFile) : o.catalogue;
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    const CatalogueLoad load = LoadSystemCatalogue(cat, path, dialogs, lang);
    PrintMessages(dialogs);
    // A missing or invalid catalogue fails the command only when the user named the file. With the
    // default catalogue, the load messages are shown and decoding goes on.
    if (!o.catalogue.empty() && (load == CatalogueLoad::Missing || load == CatalogueLoad::Invalid)) {
        ctx.exitCode = 1;
        return;
    }
    // The text is converted from UTF-8 to code page 1252 before decoding, so the length test below
    // counts cp1252 bytes.
    const std::string text = Utf8ToCp1252(o.text);
    TDevInfoRec identity;
    // A text at least two characters longer than a bare firmware string is taken as the string, a
    // blank and a build.
    const bool whole = text.size() >= kIdentificationMinLength;
    if (whole) DecodeIdentification(identity, text, cat, lang);
    else DecodeFirmwareString(identity, text, cat, lang);
    // The printed fields match the decoder used, with the build included only for a whole
    // identification.
    PrintIdentity(identity, whole ? IdentityFields::DecodedWithBuild : IdentityFields::Decoded);
}

CommandRegistration reg(400, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<DecodeOptions>();
    CLI::App* cmd = app.add_subcommand(
        "decode-firmware", Help(ctx, {"Eine Firmwarekennung entschlüsseln (z. B. BOSC_B400_QDSP_12b01 [BUILD])", "Decode a firmware identification string (e.g. BOSC_B400_QDSP_12b01 [BUILD])"}));
    cmd->add_option("--catalogue", o->catalogue, Help(ctx, {"Systemkatalogdatei (Vorgabe: die installierte System/system.xml)", "System catalogue file (default: the installed System/system.xml)"}));
    cmd->add_option("--lang", o->lang, Help(ctx, {"Sprache: de oder en", "Language: de or en"}))->check(CLI::IsMember({"de", "en"}));
    cmd->add_option("TEXT", o->text, Help(ctx, {"Firmwarekennung, wahlweise gefolgt von einem Leerzeichen und dem Build", "Firmware string, optionally followed by a blank and the build"}))->required();
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
