// The sockets of the 70 player slots as the connection layer sees them. The real transport runs
// over Qt Network; tests install one of their own to watch what is sent.
#pragma once

#include <string>
#include <string_view>

class SlotTransport {
  public:
    virtual ~SlotTransport() = default;
    // The slot's socket is in the connected state (a closing or failed socket is not).
    virtual bool IsConnected(int slot) const = 0;
    // Remote address of the slot's socket in dotted form; empty when it has none.
    virtual std::string RemoteAddress(int slot) const = 0;
    // Queues the bytes on the slot's socket in one piece when it is connected, and drops them when
    // it is not (the broadcasts' one test of a recipient); never re-enters the event loop.
    virtual void Send(int slot, std::string_view bytes) = 0;
    // Closes the slot's socket after what was queued has gone out (or shortly, if the peer stalls).
    virtual void Close(int slot) = 0;
};

// The transport the slots use; none installed means every slot reads as not connected.
void InstallSlotTransport(SlotTransport* transport);
SlotTransport* InstalledSlotTransport();
