// libFuzzer over the receive path: cutting arrivals into messages, splitting them, reading
// numbers from their pieces, and a slot's whole receive with the probe and flood control.
//
// Input: one byte of access level, then arrivals, each a control byte (low four bits: time
// since the last arrival in steps of 70 ms; bit 4: the arrival is the status probe; bit 5: its
// bytes repeated past the longest message), two bytes of length (little endian)
// and the arrival's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_constants.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/ticks.h"
#include "common/wire.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/slot_tests.h"
#include "server/support/fake_transport.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"
#include "tools/fuzz/fuzz_folder.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "receive_fuzz: %s\n", what);
        std::abort();
    }
}

std::int32_t fuzzNow = 0;

void Setup() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Whatever a request handler writes lands in a folder of its own, removed at exit.
    SetProgramFolder(fuzz_folder::Make("receive_fuzz"));
    std::filesystem::create_directories(PathInProgramFolder("data"));
    SetTickSource([] { return fuzzNow; });
    SetConsoleLineSink([](std::string_view) {});
    std::freopen("/dev/null", "w", stdout);  // the console's lines
}

struct Arrival {
    int advanceMs;
    std::string bytes;
};

std::vector<Arrival> ReadArrivals(const std::uint8_t* data, std::size_t size, std::size_t pos) {
    std::vector<Arrival> arrivals;
    while (pos + 3 <= size) {
        const std::uint8_t control = data[pos];
        std::size_t length = data[pos + 1] | (static_cast<std::size_t>(data[pos + 2]) << 8);
        pos += 3;
        length = std::min(length, size - pos);
        Arrival arrival{(control & 0x0F) * 70,
                        (control & 0x10)
                            ? std::string("top")
                            : std::string(reinterpret_cast<const char*>(data + pos), length)};
        if (!(control & 0x10)) {
            pos += length;
        }
        if ((control & 0x20) && !arrival.bytes.empty()) {
            const std::string unit = arrival.bytes;
            while (arrival.bytes.size() <= MaxMessageLength) {
                arrival.bytes += unit;
            }
        }
        arrivals.push_back(std::move(arrival));
    }
    return arrivals;
}

// The cutter against the plain reading of the stream: every end character closes one message,
// and a message longer than the limit is reported empty.
void CheckCutting(const std::vector<Arrival>& arrivals) {
    ReceiveBuffer buffer;
    std::vector<std::string> cut;
    std::string stream;
    for (const Arrival& arrival : arrivals) {
        stream += arrival.bytes;
        buffer.Receive(arrival.bytes, [&](std::string message) {
            Check(message.find(PacketTerminator) == std::string::npos, "end character in message");
            cut.push_back(std::move(message));
            return true;
        });
    }
    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t end = stream.find(PacketTerminator); end != std::string::npos;
         end = stream.find(PacketTerminator, start)) {
        std::string message = stream.substr(start, end - start);
        expected.push_back(message.size() > MaxMessageLength ? std::string() : message);
        start = end + 1;
    }
    Check(cut == expected, "messages cut differ from the stream's");
    const std::string tail = stream.substr(start);
    Check(buffer.Pending() == tail ||
              (tail.size() > MaxMessageLength && buffer.Pending().size() <= tail.size()),
          "pending text is not the stream's tail");

    std::set<std::string_view> seen;  // repeated arrivals bring the same messages many times
    for (const std::string& message : cut) {
        if (!seen.insert(message).second) {
            continue;
        }
        const std::vector<std::string> pieces = SplitMessage(message);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            joined += (i == 0 ? "" : std::string(1, FieldSeparator)) + pieces[i];
            Check(pieces[i].find(FieldSeparator) == std::string::npos, "separator in a piece");
        }
        Check(joined == message, "pieces do not make the message");
        for (const std::string& piece : pieces) {
            const auto leading = LeadingNumber(piece);
            if (const auto strict = StrictNumber(piece)) {
                Check(leading == strict, "a whole number read differently from its start");
            }
            const auto asByte = ReadNumberAs<Byte>(piece);
            Check(asByte.has_value() == (leading && *leading >= 0 && *leading <= 255),
                  "byte width check");
            const auto asInteger = ReadNumberAs<Integer>(piece);
            Check(asInteger.has_value() == (leading && *leading >= -32768 && *leading <= 32767),
                  "integer width check");
            if (leading) {
                Check(LeadingNumber(NumberText(*leading)) == leading, "number text round trip");
            }
            (void)LeadingReal(piece);
        }
    }
}

// A slot's receive: what the flood rule says must happen does.
void CheckSlotReceive(Byte access, const std::vector<Arrival>& arrivals) {
    FakeTransport transport;
    auto connect = [&] {
        ResetSlot(1);
        transport.Connect(1);
        Accounts[1].CharNum = 1;
        Accounts[1].Chars[1].Access = access;
    };
    connect();
    std::int32_t windowStart = 0;
    std::int64_t bytes = 0;
    std::int64_t packets = 0;
    for (const Arrival& arrival : arrivals) {
        fuzzNow = static_cast<std::int32_t>(static_cast<std::uint32_t>(fuzzNow) +
                                            static_cast<std::uint32_t>(arrival.advanceMs));
        ReceiveSlotData(1, arrival.bytes);
        const auto sent = transport.Take(1);
        if (arrival.bytes == "top") {
            Check(sent == std::vector<std::string>{" 0 "}, "probe reply");
            Check(!IsSlotConnected(1), "probe left the slot connected");
            connect();
            windowStart = 0;
            bytes = packets = 0;
            continue;
        }
        packets += static_cast<std::int64_t>(
            std::count(arrival.bytes.begin(), arrival.bytes.end(), PacketTerminator));
        bytes += static_cast<std::int64_t>(arrival.bytes.size());
        bool boot = false;
        if (static_cast<std::uint32_t>(fuzzNow) - static_cast<std::uint32_t>(windowStart) >= 1000) {
            windowStart = fuzzNow;
            bytes = packets = 0;
        } else if (GetCharAccess(1) == 0) {
            boot = bytes > FloodByteLimit || packets > FloodPacketLimit;
        }
        if (boot) {
            Check(!IsSlotConnected(1), "flooding was not booted");
        }
        if (!IsSlotConnected(1)) {
            // A boot of the flood rule sends the lost-connection alert; a request handler that
            // drops first (before the flood rule looks) sends an alert of its own, once.
            const auto alerts = std::count_if(sent.begin(), sent.end(), [](const std::string& m) {
                return m.starts_with("ALERTMSG");
            });
            Check(alerts == 1 && sent.back().starts_with("ALERTMSG"), "dropped without one alert");
            Check(Accounts[1].RecvBuffer.Empty() && Accounts[1].FloodPackets == 0,
                  "dropped slot not emptied");
            connect();
            windowStart = 0;
            bytes = packets = 0;
        }
    }
    ResetSlot(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    if (size < 1) {
        return 0;
    }
    const std::vector<Arrival> arrivals = ReadArrivals(data, size, 1);
    CheckCutting(arrivals);
    // Some runs start just before the tick wraps.
    fuzzNow = (data[0] & 2) ? std::numeric_limits<std::int32_t>::max() - data[0] * 8
                            : 100000 + data[0] * 7919;
    CheckSlotReceive(data[0] & 1, arrivals);
    return 0;
}
