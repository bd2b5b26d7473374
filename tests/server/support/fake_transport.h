// A slot transport for tests: slots are "connected" when a test says so, and everything sent is
// kept per slot.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/connections/slot_transport.h"

class FakeTransport : public SlotTransport {
  public:
    FakeTransport() { InstallSlotTransport(this); }
    ~FakeTransport() override { InstallSlotTransport(nullptr); }

    void Connect(int slot, std::string address = "127.0.0.1") {
        connected.insert(slot);
        addresses[slot] = std::move(address);
    }

    bool IsConnected(int slot) const override { return connected.count(slot) != 0; }
    std::string RemoteAddress(int slot) const override {
        auto it = addresses.find(slot);
        return it == addresses.end() ? std::string() : it->second;
    }
    void Send(int slot, std::string_view bytes) override {
        if (IsConnected(slot)) {
            sent[slot].emplace_back(bytes);
        }
    }
    void Close(int slot) override {
        connected.erase(slot);
        closed.push_back(slot);
    }

    // Everything sent to the slot so far, one entry per send, and forgets it.
    std::vector<std::string> Take(int slot) {
        auto out = std::move(sent[slot]);
        sent[slot].clear();
        return out;
    }

    std::set<int> connected;
    std::map<int, std::string> addresses;
    std::map<int, std::vector<std::string>> sent;
    std::vector<int> closed;
};
