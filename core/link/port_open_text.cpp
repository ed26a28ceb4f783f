/*
 * Picks the localized message for a failed port open from its error kind, filling in the port name
 * and, depending on the kind, a group or the detail text.
 */
#include "link/port_open_text.h"

#include "link/link_messages.h"

namespace qx {

std::string PortOpenErrorText(const PortOpenResult& r, const std::string& port, Lang l) {
    using namespace linktext;
    switch (r.error) {
        case PortOpenError::PermissionDenied: {
            // With no group reported, "dialout" is named; the group fills two places in the
            // message.
            const std::string g = r.group.empty() ? "dialout" : r.group;
            return Fmt(kErr9140, l, port, g, g);
        }
        case PortOpenError::Busy: return Fmt(kErr9141, l, port);
        case PortOpenError::NotFound:
        // NotFound and Vanished share one message.
        case PortOpenError::Vanished: return Fmt(kErr9142, l, port);
        default: return Fmt(kErr9143, l, port, r.detail);
    }
}

}  // namespace qx
