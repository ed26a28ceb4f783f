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

// A command's or option's description in the language of the help.
inline std::string Help(const CliContext& ctx, const Text& t) { return t.in(ctx.lang()); }

}  // namespace qx::cli
