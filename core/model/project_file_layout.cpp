/*
 * Builds the table of the six TComPort enumerations used in the ESPA section. Each entry holds an
 * element name, ordinal names, their count, and getter and setter functions generated from a
 * member pointer, so each member is read and written as a byte whatever its own type.
 */
#include "model/project_file_layout.h"

namespace qx::qpf {

namespace {
template <auto Member>
std::uint8_t Get(const TComPort& p) {
    return static_cast<std::uint8_t>(p.*Member);
}
template <auto Member>
void Set(TComPort& p, std::uint8_t v) {
    // Casts the byte back to the member's own type, which decltype(p.*Member) yields as a
    // reference.
    p.*Member = static_cast<std::remove_reference_t<decltype(p.*Member)>>(v);
}
template <auto Member>
constexpr EspaEnumDef Enum(const char* element, std::array<const char*, 8> names, int count) {
    return {element, names, count, &Get<Member>, &Set<Member>};
}
}  // namespace

const std::array<EspaEnumDef, 6>& EspaPortEnums() {
    static const std::array<EspaEnumDef, 6> table{{
        Enum<&TComPort::EspaPort>("EspaPort", {"COM0", "COM7"}, 2),
        Enum<&TComPort::Baudrate>("BaudRate",
                                  {"br600", "br1200", "br2400", "br4800", "br9600", "br19200", "br38400", "br57600"}, 8),
        Enum<&TComPort::Parity>("Parity", {"paNone", "paEven", "paOdd"}, 3),
        Enum<&TComPort::Databits>("Databits", {"db7", "db8"}, 2),
        Enum<&TComPort::Stopbits>("Stopbits", {"sb1", "sb2"}, 2),
        Enum<&TComPort::eHwPort>("HwInterface", {"RS232", "RS485HB", "RS485VD"}, 3),
    }};
    return table;
}

}  // namespace qx::qpf
