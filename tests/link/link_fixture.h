/*
 * Provides a gtest fixture whose DeviceLink opens in-memory serial ports on one shared wire. Each
 * time the port factory runs it records the newest port, refuses each rate in refusedRates and
 * counts the creation. Pauses advance the fake clock, and the port lister returns portList.
 * Replies come either from Script, which hands out one queued reply per write, or from UseSim,
 * which forwards each write to the simulated bus. Posts are drained from the queue into posted so
 * that repeated queries see all of them.
 */
#pragma once
// A link on an in-memory wire with a fake clock: waits cost no real time, answers come from a script
// of replies (one per write) or from the simulated bus.
#include <algorithm>
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "link/device_link.h"
#include "link/memory_serial_port.h"
#include "sim_bus.h"
#include "sim_setup.h"

namespace qx::test {

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The wire must use the fake clock before the link is built, so that no wait of the link
        // touches real time.
        wire->UseFakeClock(&clock);
        ctx.lang = Lang::En;
        BuildLink(dialogs);
    }

    // A fresh link whose messages and questions go to `shownTo`.
    void BuildLink(UserDialogs& shownTo) {
        link = std::make_unique<DeviceLink>(
            [this](const std::string& name) {
                // refusedRates is read only when a port is created, so a change takes effect at
                // the next open.
                auto p = std::make_unique<MemorySerialPort>(wire, 0, name);
                // port is not owned here; it points at the port the link holds.
                port = p.get();
                for (int r : refusedRates) p->RefuseRate(r);
                ++portsCreated;
                return p;
            },
            ctx, post, shownTo, clock);
        link->SetPause([this](int ms) { clock.Advance(ms); });
        log = std::make_shared<MemoryLogSink>();
        link->Log().SetSink(log);
        link->SetPortLister([this] { return portList; });
        link->SetPortName("MEM");
    }

    // Each write of the link takes the next scripted reply.
    void Script(std::deque<Bytes> replies) {
        script = std::move(replies);
        wire->SetResponder([this](const Bytes&) {
            // Once the script runs out, every further write gets an empty reply.
            if (script.empty()) return Bytes{};
            Bytes r = script.front();
            script.pop_front();
            return r;
        });
    }
    void UseSim(int devices = 1, int connected = 1) {
        sim::AddDefaultDevices(bus, devices);
        bus.SetConnected(connected);
        // Replaces any scripted responder; from here on the bus answers from its own state.
        wire->SetResponder([this](const Bytes& b) { return bus.Feed(b); });
    }
    void OpenPort() { ASSERT_TRUE(link->ComOpenQuelix()); }
    std::vector<std::string> Posted(PostKind kind) {
        std::vector<std::string> out;
        for (auto& p : AllPosted())
            if (p.kind == kind) out.push_back(p.text);
        return out;
    }
    std::vector<WindowEvent> Events() {
        std::vector<WindowEvent> out;
        for (auto& p : AllPosted())
            if (p.kind == PostKind::Event) out.push_back(p.event);
        return out;
    }
    bool EventPosted(WindowEvent e) {
        const auto all = Events();
        return std::find(all.begin(), all.end(), e) != all.end();
    }
    bool PostedContains(PostKind kind, const std::string& part) {
        for (const auto& t : Posted(kind))
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    bool ShownContains(const std::string& part) const {
        for (const auto& s : dialogs.shown)
            if (s.text.find(part) != std::string::npos) return true;
        return false;
    }

    FakeClock clock;
    std::shared_ptr<MemoryWire> wire = std::make_shared<MemoryWire>();
    MemorySerialPort* port = nullptr;
    int portsCreated = 0;
    std::vector<int> refusedRates;
    LinkContext ctx;
    PostQueue post;
    std::vector<::qx::Posted> posted;
    const std::vector<::qx::Posted>& AllPosted() {
        // TakeAll empties the queue, so each batch is appended to posted; without this, a second
        // query would miss the posts taken by the first.
        for (auto& p : post.TakeAll()) posted.push_back(p);
        return posted;
    }
    ScriptedDialogs dialogs;
    std::shared_ptr<MemoryLogSink> log;
    std::unique_ptr<DeviceLink> link;
    std::vector<std::string> portList{"MEM"};
    std::deque<Bytes> script;
    sim::SimBus bus;
};

}  // namespace qx::test
