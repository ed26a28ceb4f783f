#pragma once
// The readers of the sections of a project file (used by project_file_reader.cpp).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "model/project_file_reader.h"

namespace qx::qpf {

// A failure that stops the whole load; `kind` names it in the message.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string kind, const std::string& what) : std::runtime_error(what), kind_(std::move(kind)) {}
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
};

// Decimal integer (leading blanks and a sign allowed, "$" or "0x" for hexadecimal); nullopt when
// the text is empty, not a number or outside 32 bits.
std::optional<long long> ParseInt(std::string_view text);

class SectionReader {
public:
    SectionReader(ProjectState& state, const ProjectReadContext& ctx) : state_(state), ctx_(ctx) {}

    // Handles one element that carries NODE_TYPE.
    void Dispatch(pugi::xml_node section, int typeIndex);

    // Bluetooth logins kept encrypted because the key in use does not fit them, and the message
    // about the first of them.
    int sealed() const { return sealed_; }
    const std::string& firstSealedMessage() const { return firstSealed_; }

private:
    void ProjectInfo(pugi::xml_node s);
    void DeviceData(pugi::xml_node s, TDevInfoRec& info);
    void Bluetooth(pugi::xml_node s, TBlueUsrArray& users);
    void Seal(TBlueUser& u, std::string text, int slot);
    void Lz(pugi::xml_node s, TLzArray& lz);
    void Bereiche(pugi::xml_node s, TBereichArr& areas);
    void Espa(pugi::xml_node s, TCfgEspa& target);
    void EspaPort(pugi::xml_node port, TComPort& p);
    void EspaRules(pugi::xml_node rules, TCfgEspa& e);
    void EspaGroups(pugi::xml_node groups, TCfgEspa& e);
    void EspaPagers(pugi::xml_node pagers, TCfgEspa& e);
    void Meldungen(pugi::xml_node s, std::vector<TFatDataType>& texts);
    template <std::size_t N>
    int References(pugi::xml_node owner, std::array<str40, N>& slots);

    void Log(const std::string& line) const { Emit(ctx_.log, line); }
    void SkipOverLimit(pugi::xml_node entry, int limit) const;
    void SkipBadNumber(pugi::xml_node entry) const;

    ProjectState& state_;
    const ProjectReadContext& ctx_;
    int sealed_ = 0;
    std::string firstSealed_;
};

}  // namespace qx::qpf
