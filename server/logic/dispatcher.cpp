// Request dispatch. No request is handled yet.
#include "server/logic/dispatcher.h"

void DispatchRequest(int, std::string_view) {}
