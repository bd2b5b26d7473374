// Chat, weather and time messages.
#include "client/messages/world_messages.h"

#include <string>

#include "client/view/chat_log.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

// Each handler reads its message's fields through a FieldReader and acts only if the reader is
// still Ok after the last read. A message that fails to read therefore changes nothing: no chat
// line is added, and WeatherState and DayPhase keep their old values.
void HandleChatMessage(const MessageFields& fields) {
    FieldReader reader(fields);
    const std::string text = reader.Text(1);
    const Integer color = reader.Index<Integer>(2, ColorBlack, ColorBrightWhite);
    if (!reader.Ok()) {
        return;
    }
    AppendChatLine(text, color);
}

void HandleWeather(const MessageFields& fields) {
    FieldReader reader(fields);
    const Long weather = reader.Number<Long>(1);
    if (reader.Ok()) {
        WeatherState = weather;
    }
}

void HandleTime(const MessageFields& fields) {
    FieldReader reader(fields);
    const Long phase = reader.Number<Long>(1);
    if (reader.Ok()) {
        DayPhase = phase;
    }
}
