/*
 * Turns monitor plug notifications into background jobs on the link worker that call the link's
 * arrival or removal handler with the adapter description.
 */
#include "link/plug_events.h"

namespace qx {

PortMonitor::Handler PlugEventHandler(LinkWorker& worker, PlugEvent event) {
    // Only the description reaches the job; the device path and by-id name are ignored.
    return [&worker, event](const std::string& devType, const std::string&, const std::string&) {
        // As a background job it is always queued and never counts as busy for user jobs; the
        // returned ticket is not kept.
        worker.Post(
            [event, devType](TransferEnv& env, std::stop_token) {
                if (event == PlugEvent::Arrived)
                    env.link.OnUsbArrived(devType);
                else
                    env.link.OnUsbRemoved(devType);
            },
            LinkWorker::WhenBusy::Queue, LinkWorker::JobKind::Background);
    };
}

void ForwardPlugEvents(PortMonitor& monitor, LinkWorker& worker) {
    monitor.SetOnUsbInsertion(PlugEventHandler(worker, PlugEvent::Arrived));
    monitor.SetOnUsbRemoval(PlugEventHandler(worker, PlugEvent::Removed));
}

}  // namespace qx
