// The account stage: class list, accounts, login and the choice of characters.
#pragma once

#include <optional>
#include <string_view>

#include "common/game_constants.h"

void HandleGetClasses(int slot);
void HandleNewAccount(int slot, std::string_view login, std::string_view password);
void HandleDelAccount(int slot, std::string_view login, std::string_view password);
// A version number that the request lacks is empty and counts as outdated.
void HandleLogin(int slot, std::string_view login, std::string_view password,
                 std::optional<double> versionMajor, std::optional<double> versionMinor,
                 std::optional<double> versionRevision);
void HandleAddChar(int slot, std::string_view name, Long sex, Long classNum, Long charNum);
void HandleDelChar(int slot, Long charNum);
void HandleUseChar(int slot, Long charNum);
