// The shop's trade list.
#include "client/messages/trade_messages.h"

#include <array>
#include <string>

#include "client/world/client_tables.h"
#include "common/game_constants.h"

// Turns a "trade" message into the lines of the shop dialog: the fields are read and checked,
// usable lines become text with names from the Shops and Items tables, and the dialog opens only
// if the whole message was good. The four-field line reader also serves the shop editor's message.
ShopTrade ReadTradeLine(FieldReader& reader, std::size_t k) {
    ShopTrade line;
    line.GiveItem = reader.Number<Long>(k);
    line.GiveValue = reader.Number<Long>(k + 1);
    line.GetItem = reader.Number<Long>(k + 2);
    line.GetValue = reader.Number<Long>(k + 3);
    return line;
}

std::optional<TradeOffer> ReadTradeOffer(const MessageFields& fields) {
    FieldReader reader(fields);
    const int shopNum = reader.Index<Long>(1, 1, ShopCount);
    const Byte fixesItems = reader.Number<Byte>(2);
    std::array<ShopTrade, TradeLineCount> lines;
    for (std::size_t t = 0; t < lines.size(); ++t) {
        const ShopTrade& line = lines[t] = ReadTradeLine(reader, 3 + 4 * t);
        // An item number above the table refuses the whole message; zero or less passes here and
        // only drops its line below.
        reader.Require(line.GiveItem <= ItemCount && line.GetItem <= ItemCount);
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    TradeOffer offer;
    offer.FixesItems = fixesItems == 1;
    const std::string shopName = Shops[shopNum].Name.Trimmed();
    for (std::size_t t = 0; t < lines.size(); ++t) {
        const ShopTrade& line = lines[t];
        if (line.GiveItem <= 0 || line.GetItem <= 0) {
            continue;
        }
        offer.Lines.push_back({"Give " + shopName + " " + std::to_string(line.GiveValue) + " " +
                                   Items[line.GiveItem].Name.Trimmed() + " for " +
                                   std::to_string(line.GetValue) + " " +
                                   Items[line.GetItem].Name.Trimmed(),
                               static_cast<int>(t + 1)});
    }
    return offer;
}

void HandleTrade(const MessageFields& fields) {
    if (const auto offer = ReadTradeOffer(fields)) {
        ShowTradeDialog(offer->FixesItems, offer->Lines);
    }
}
