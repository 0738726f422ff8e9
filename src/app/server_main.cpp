// ludo-server: the online rooms' server, and `ludo-server verify LOG` to check a finished
// match's dice from its saved log.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "online/match_log.h"
#include "online/protocol.h"
#include "online/ws_server.h"

namespace {

// The defaults and limits quoted here are plain text. The limits are enforced in main and the
// defaults come from ServerOptions, so a change there needs a matching edit here.
constexpr const char* kHelp = R"(ludo-server: rooms for online Ludo, kept in Redis (docs/online.md)

  ludo-server [--port P] [--redis HOST:PORT] [options]
      Serves WebSocket clients on P (default 8090; 0 takes a free port, named on stderr). Every room lives in Redis (default
      127.0.0.1:6379); run as many servers as you like against one Redis, behind HAProxy.
      GET /health answers 200 while Redis is reachable.
    --bind ADDRESS          listen on this address (default 127.0.0.1; 0.0.0.0 for all)
    --threads N             independent worker threads sharing the port (default 1)
    --trust-proxy           take each client's address from X-Forwarded-For (only behind
                            a proxy that sets it, such as deploy/haproxy.cfg)
    --joins-per-address N   creates, joins and resumes a minute from one address (default 60)
    --room-hours H          a room expires H hours after its last change (default 6)

  ludo-server verify LOG
      Checks a finished match: LOG is its final state message (phase "over") as one JSON
      object. Replays every throw under the rules and against the revealed server seed and
      the client seeds; prints "all N throws match" or the first throw that does not.
      Exit status 0 when all match, 1 when not, 2 when LOG cannot be read.

  ludo-server --help
)";

// Returns the process exit status: 2 when the log cannot be opened, parsed or used as a whole
// match, otherwise 0 or 1 from the verdict.
int Verify(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ludo-server verify: cannot read %s\n", path);
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    online::ServerMessage m;
    try {
        m = online::ParseServerMessage(text.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ludo-server verify: %s: %s\n", path, e.what());
        return 2;
    }
    // The replay starts from the first throw, so a state message whose log begins later is refused
    // before any dice are checked.
    if (m.type != "state" || m.state.logFrom != 0) {
        std::fprintf(stderr, "ludo-server verify: %s: not a whole match log (a state message with logFrom 0)\n", path);
        return 2;
    }
    const online::StateView& s = m.state;
    std::vector<std::string> seeds;
    // Seeds are collected in seat order, so that each one's index in the list is its seat's index.
    for (const online::SeatView& seat : s.seats) seeds.push_back(seat.clientSeed);
    const online::Verdict v = online::VerifyMatch(s.settings.seats, s.settings.quick, s.serverSeed, s.commitment, seeds, s.log);
    std::printf("%s\n", v.text.c_str());
    return v.ok ? 0 : 1;
}

// Reads a whole decimal number within low..high and leaves *out untouched on failure, so an option
// keeps its earlier value.
bool ReadInt(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // For an empty text strtol returns 0 with `end` at the terminator, which would pass as port 0
    // without the *text test. *end catches trailing characters, as in "80a". The range is tested
    // on the long, before the cast, so a number too large for int is refused rather than cut.
    if (!*text || *end || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Recognised only as the first argument; after any option, "verify" is reported as unknown.
    if (argc >= 2 && std::strcmp(argv[1], "verify") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: ludo-server verify LOG\n");
            return 2;
        }
        return Verify(argv[2]);
    }
    online::ServerOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Looks ahead without consuming, and is null for the last argument. Each option that takes
        // a value tests it and then advances i itself, so --trust-proxy does not swallow the
        // argument after it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Prints the complaint with the option's name and yields 2, to be returned from main
        // directly.
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "ludo-server: %s %s (see --help)\n", a.c_str(), what);
            return 2;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--trust-proxy") {
            o.trustProxy = true;
        } else if (a == "--port") {
            if (!value || !ReadInt(value, 0, 65535, &o.port)) return bad("needs a port number, 0 to 65535");
            ++i;
        } else if (a == "--threads") {
            if (!value || !ReadInt(value, 1, 256, &o.threads)) return bad("needs a number, 1 to 256");
            ++i;
        } else if (a == "--joins-per-address") {
            if (!value || !ReadInt(value, 1, 1'000'000, &o.service.joinsPerAddress)) return bad("needs a number");
            ++i;
        } else if (a == "--room-hours") {
            // Read into a local first because the option is stored in seconds: 6 hours become
            // 21600. The upper limit of 720 hours gives 2592000, well within an int.
            int hours = 0;
            if (!value || !ReadInt(value, 1, 24 * 30, &hours)) return bad("needs a number of hours, 1 to 720");
            o.service.roomSeconds = hours * 3600;
            ++i;
        } else if (a == "--bind") {
            if (!value) return bad("needs an address");
            o.bind = value;
            ++i;
        } else if (a == "--redis") {
            const std::string hp = value ? value : "";
            // Splits at the last colon: "localhost:6379" has it at index 9, giving the host
            // "localhost" and the port 6379. A colon at index 0 would mean no host and is refused.
            // The port is stored during the test, the host only after it has passed.
            const size_t colon = hp.rfind(':');
            if (colon == std::string::npos || colon == 0 || !ReadInt(hp.c_str() + colon + 1, 1, 65535, &o.service.redisPort))
                return bad("needs HOST:PORT");
            o.service.redisHost = hp.substr(0, colon);
            ++i;
        } else {
            std::fprintf(stderr, "ludo-server: unknown argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // Thousands of connections need more descriptors than the usual soft limit.
    rlimit lim{};
    // A process may raise its soft limit up to the hard one without privileges. This is done
    // before RunServer, and a failure is not fatal: the server then runs with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    return online::RunServer(o);
}
