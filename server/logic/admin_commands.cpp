// Administration commands. Not handled yet.
#include "server/logic/admin_commands.h"

void HandleWarpMeTo(int, NameField) {}
void HandleWarpToMe(int, NameField) {}
void HandleWarpTo(int, Long) {}
void HandleSetSprite(int, Long) {}
void HandleMapReport(int) {}
void HandleKickPlayer(int, NameField) {}
void HandleBanList(int) {}
void HandleBanDestroy(int) {}
void HandleBanPlayer(int, NameField) {}
void HandleSetAccess(int, NameField, Long) {}
void HandleSetMotd(int, std::string_view) {}
void HandleRequestLocation(int) {}
