// Administrators' commands: warps, sprite, free maps, kicks, bans, access, message of the day,
// location.
#pragma once

#include <string_view>

#include "common/game_constants.h"
#include "server/logic/request_fields.h"

void HandleWarpMeTo(int slot, NameField name);
void HandleWarpToMe(int slot, NameField name);
void HandleWarpTo(int slot, Long map);
void HandleSetSprite(int slot, Long sprite);
void HandleMapReport(int slot);
void HandleKickPlayer(int slot, NameField name);
void HandleBanList(int slot);
void HandleBanDestroy(int slot);
void HandleBanPlayer(int slot, NameField name);
void HandleSetAccess(int slot, NameField name, Long access);
void HandleSetMotd(int slot, std::string_view motd);
void HandleRequestLocation(int slot);
