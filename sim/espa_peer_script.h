#pragma once
// The script of the simulated ESPA output: what the device sends to the paging system (or to a
// modem) and in which order. One command per line; "#" starts a comment; blank lines are skipped.
//
//   timeout MS            answer timeout of the following steps (default 2000)
//   retries N             repetitions after NAK or no answer (default 3)
//   poll                  EOT "2" ENQ; the paging system answers EOT when it has nothing to send
//   call 1=123 2=Fire detector 12 3=1
//                         call to pager (header "1"): select, data block, EOT; a record starts at
//                         every "DIGIT=" at the start or after a blank, its text runs to the next one
//   block H 7=1 8=2       the same with header digit H
//   corrupt-bcc [N]       the next block goes out N times (default 1) with a wrong BCC
//   raw 05 31 32          bytes in hexadecimal, sent as they stand, no answer awaited
//   wait MS               pause
//   pin 1234              SIM PIN for the modem's "+CPIN?" question (never shown in clear)
//   modem AT+CMGF=1       one modem command, "OK" awaited
//   gsm-sms +4912345 Text an SMS: AT, PIN check, text mode, "+CMGS", the text and Ctrl-Z
//
// Texts are UTF-8; the German letters are sent as the national variant (ESPA message) or as the
// positions of the GSM alphabet (SMS).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/language.h"

namespace qx::sim {

struct EspaPeerStep {
    enum class Kind { Timeout, Retries, Poll, Block, CorruptBcc, Raw, Wait, Pin, Modem, GsmSms };
    Kind kind = Kind::Poll;
    int line = 0;                                     // line in the script
    int value = 0;                                    // ms, count
    char header = '1';                                // Block
    std::vector<std::pair<char, std::string>> records; // Block: identifier and data as sent (cp1252)
    std::string bytes;                                // Raw, Pin, Modem command, GsmSms number
    std::string text;                                 // GsmSms text as sent (GSM positions)
};

struct EspaPeerScriptError {
    int line = 0;
    std::string message;  // with message code, in the chosen language
};

struct EspaPeerScript {
    std::vector<EspaPeerStep> steps;
    std::vector<EspaPeerScriptError> errors;
    bool ok() const { return errors.empty(); }
};

inline constexpr std::size_t kPeerScriptMaxBytes = 1 << 20;
inline constexpr std::size_t kPeerScriptMaxErrors = 20;
// A block the monitor can still hold in one line.
inline constexpr std::size_t kPeerBlockMax = 250;
inline constexpr std::size_t kPeerSmsMax = 160;

EspaPeerScript ParseEspaPeerScript(std::string_view text, Lang lang);

// UTF-8 text to the bytes the line carries.
std::string EspaMessageBytes(std::string_view utf8);
std::string SmsBytes(std::string_view utf8);

}  // namespace qx::sim
