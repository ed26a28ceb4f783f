#pragma once
// Help in the language of the command line: --lang is looked for before the commands are defined, so
// that their descriptions, CLI11's own words and the help flag are in one language.
#include <string>

#include <CLI/CLI.hpp>

#include "cli_context.h"

namespace qx::cli {

// The value of the last --lang (as "--lang X" or "--lang=X"); empty when there is none.
std::string LangFromArgs(int argc, const char* const* argv);

// Headings, labels and the help flag of `app` and every subcommand added afterwards, in `lang`.
void UseHelpLanguage(CLI::App& app, Lang lang);

// What a command line error of CLI11 says, in `lang` (CLI11's own words are English).
std::string UsageErrorText(const CLI::ParseError& e, Lang lang);

// Descriptions that several commands share for the same kind of option.
inline constexpr Text kHelpProjectFile{"Projektdatei", "Project file"};
inline constexpr Text kHelpDeviceNumber{"Nummer des Geräts, ab 1, wie 'project show' sie auflistet", "Number of the device, from 1 as 'project show' lists them"};
inline constexpr Text kHelpDeviceInProject{"Nummer des Geräts im Projekt, ab 1, wie 'project show' sie auflistet", "Number of the device in the project, from 1 as 'project show' lists them"};
inline constexpr Text kHelpBusAddressDefault1{"Busadresse (Vorgabe 1)", "Bus address (default 1)"};
inline constexpr Text kHelpBusAddress{"Busadresse", "Bus address"};
inline constexpr Text kHelpProjectToWrite{"Zu schreibende Projektdatei (.qpf)", "Project file to write (.qpf)"};

// A command's or option's description in the language of the help.
inline std::string Help(const CliContext& ctx, const Text& t) { return t.in(ctx.lang()); }

}  // namespace qx::cli
