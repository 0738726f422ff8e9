#pragma once
// ludo-bot's players: N rooms of connections that create or join rooms, play with a policy, and
// replay every state they receive with the rules (any difference is a divergence). They come
// back by their session token when a connection drops, on any of the servers given.
#include <cstdint>
#include <string>
#include <vector>

#include "online/protocol.h"
#include "online/ws_client.h"

namespace online {

enum class BotPolicy { Computer, First, Random };

struct BotOptions {
    std::vector<ServerAddress> servers;
    int rooms = 1;
    int seatsLow = 4, seatsHigh = 4;  // each room's seats drawn from this range
    int computers = 0;                // computer seats in each room
    bool quick = false;
    BotPolicy policy = BotPolicy::Computer;
    std::uint64_t seed = 1;
    double movesPerSecond = 10;  // actions per room; a server allows 20 messages a second per connection
    int timeoutSeconds = 600;
    int durationSeconds = 0;  // a load run: stop after this long, finished or not (0: play to the end)
    std::string logDir;  // each finished match's log (its final state) is saved here
    bool quiet = false;
};

struct BotReport {
    int rooms = 0;
    int finished = 0;
    long divergences = 0;
    long moves = 0;        // actions answered by a state
    long reconnects = 0;
    double seconds = 0;
    std::vector<double> latencyMs;  // an action sent -> its state received by every seat of the room
};

BotReport RunBots(const BotOptions& options);

}  // namespace online
