// How long cutting one large arrival into messages takes: a client that sends megabytes of tiny
// messages at once must cost the server a pass over them, not a pass per message.
#include <benchmark/benchmark.h>

#include <string>

#include "common/wire.h"

namespace {

void CutArrivalOfTinyMessages(benchmark::State& state) {
    std::string arrival;
    const std::string message = std::string("ab") + FieldSeparator + PacketTerminator;
    while (arrival.size() < static_cast<std::size_t>(state.range(0))) {
        arrival += message;
    }
    for (auto _ : state) {
        ReceiveBuffer buffer;
        std::size_t cut = 0;
        buffer.Receive(arrival, [&](std::string) {
            ++cut;
            return true;
        });
        benchmark::DoNotOptimize(cut);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CutArrivalOfTinyMessages)->RangeMultiplier(4)->Range(64 << 10, 4 << 20);

}  // namespace

BENCHMARK_MAIN();
