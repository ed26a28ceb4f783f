#pragma once
// Plug events arrive on the port monitor's thread, but the link's re-check state belongs to the link
// worker: each event becomes a job there, queued behind a running transfer. Stop the monitor before
// the worker goes.
#include "link/link_worker.h"
#include "link/port_monitor.h"

namespace qx {

enum class PlugEvent { Arrived, Removed };

// A handler for the monitor that hands `event` with the adapter's description to the worker.
PortMonitor::Handler PlugEventHandler(LinkWorker& worker, PlugEvent event);
void ForwardPlugEvents(PortMonitor& monitor, LinkWorker& worker);

}  // namespace qx
