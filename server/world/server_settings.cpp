// Reading the server's settings file.
#include "server/world/server_settings.h"

#include "common/fixed_text.h"
#include "common/ini_file.h"
#include "common/program_folder.h"

// Trims the value before testing it, so a key holding only blanks gives the default as well.
std::string WebAddress() {
    const std::string address =
        TrimBlanks(ReadIniValue(PathInProgramFolder(SettingsFile), "SETTINGS", "WebAddress"));
    return address.empty() ? DefaultWebAddress : address;
}
