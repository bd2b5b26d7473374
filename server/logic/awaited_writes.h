// Requests whose answer depends on a file write: the request queues the write and stops, the
// slot's later requests wait in order, as behind a password check, and the answer goes out once the
// write's outcome is back. The game thread never waits for the writer.
#pragma once

#include <functional>

#include "common/queued_writes.h"

// Starts the slot's wait and gives the completion to queue with the write: once the outcome is
// back it runs answer(stored) and then the requests that waited, for the connection that asked
// only; a connection that has gone meanwhile gets nothing.
WriteDone AwaitWrite(int slot, std::function<void(bool stored)> answer);

// True while a write of the slot's request is on its way: its requests wait.
bool SlotAwaitsWrite(int slot);

// The slot's connection ended: the answer on its way is dropped.
void ForgetAwaitedWrite(int slot);
