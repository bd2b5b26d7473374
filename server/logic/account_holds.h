// Accounts whose file is changing under a write whose outcome decides what they hold: a leave save
// whose departure is not announced yet, a request's write whose answer has not gone out. A
// "login", "newaccount" or "delaccount" that names such an account waits, as behind a password
// check, and runs again from its first check once the account is let go, so that it reads what the
// write left and the others hear of a departure before the same account's next arrival.
#pragma once

#include <string_view>

// Holds are counted: an account is let go when each hold on it has been.
void HoldAccount(std::string_view login);
void ReleaseAccount(std::string_view login);
bool AccountHeld(std::string_view login);

// True when the login's account is held: the slot's request stops without answering and runs
// again when the account is let go.
bool WaitForAccount(int slot, std::string_view login);
// True while the slot's request waits for an account: its requests wait behind it.
bool SlotAwaitsAccount(int slot);
// The slot's connection ended: its wait is forgotten.
void ForgetAccountWait(int slot);
