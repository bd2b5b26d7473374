// The single entry point of client requests, and the catalogue of the 61 requests it knows.
#pragma once

#include <span>
#include <string_view>

#include "common/game_constants.h"
#include "server/logic/request_fields.h"

// The stage of the connection in which a request is handled; in any other it is ignored.
enum class RequestStage {
    AccountStage,  // not in the world
    BeforeLogin,   // not in the world and not logged in
    AfterLogin,    // not in the world and logged in
    InWorld,
};

using RequestHandler = void (*)(int slot, const RequestFields& fields);

struct RequestEntry {
    std::string_view Name;  // as the client sends it; matched without regard to case
    AccessLevel MinAccess;
    RequestStage Stage;
    bool HeldWhileAwaitingMap;   // matches no request while the slot awaits a map's contents
    RequestHandler Handler;      // reads the fields and calls the request's handler
    RequestHandler BelowAccess;  // what a sender below MinAccess gets; none: boot "Admin Cloning"
};

// The requests in dispatch order: the first entry whose name matches selects the request.
std::span<const RequestEntry> RequestCatalogue();

// Recognises one request of a connected slot by its name, applies the stage and access gates and
// runs its handler. A handler that fails part-way never stops the server: the request ends there.
// While the slot's password check runs, the request waits behind the one that started it; while
// the write of its last request is on its way, it waits for that request's answer.
void DispatchRequest(int slot, std::string_view message);
// The slot's password result or write outcome is back: the requests that waited run, in order
// (after a password result the one that started the check first), until one waits again.
void ResumeHeldRequests(int slot);
// The slot's connection ended: what waited for it is dropped, and so are its password work and
// the answer to a write on its way.
void ForgetHeldRequests(int slot);

// The same over any catalogue; DispatchRequest runs it over RequestCatalogue().
void DispatchRequestOver(std::span<const RequestEntry> catalogue, int slot,
                         std::string_view message);
