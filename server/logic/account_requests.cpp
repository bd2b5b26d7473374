// Account and character requests. Not handled yet.
#include "server/logic/account_requests.h"

void HandleGetClasses(int) {}
void HandleNewAccount(int, std::string_view, std::string_view) {}
void HandleDelAccount(int, std::string_view, std::string_view) {}
void HandleLogin(int, std::string_view, std::string_view, std::optional<double>,
                 std::optional<double>, std::optional<double>) {}
void HandleAddChar(int, std::string_view, Long, Long, Long) {}
void HandleDelChar(int, Long) {}
void HandleUseChar(int, Long) {}
