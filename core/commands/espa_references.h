#pragma once
// A device sends the members of ESPA groups and the targets of rules as bare references ("P012",
// "G05"); the project shows them with the name they point at.
#include "model/espa_record.h"

namespace qx {

// Members "xNNN..." become "xNNN... <pager name>", targets "Gnn" the group's name, other short targets
// like members; at most 40 characters. A reference that is no number or points past the lists stays as
// it came, so nothing the device holds is lost.
void ExpandEspaReferences(TCfgEspa& espa);

}  // namespace qx
