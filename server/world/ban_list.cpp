// Reading the ban list.
#include "server/world/ban_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "common/fixed_text.h"
#include "common/program_folder.h"

namespace {
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

bool IsAddressBanned(std::string_view address) {
    const auto path = PathInProgramFolder("data/banlist.txt");
    std::ifstream in(path);
    if (!in) {
        std::ofstream create(path, std::ios::app);
        return false;
    }
    const std::string wanted = Lower(TrimBlanks(address));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string entry = Lower(TrimBlanks(line.substr(0, line.find(','))));
        // A blank line names no address; as a prefix it would ban everyone.
        if (!entry.empty() && wanted.substr(0, entry.size()) == entry) {
            return true;
        }
    }
    return false;
}
