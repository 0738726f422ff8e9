#pragma once
// The WebSocket front of ludo-server (Boost.Beast lives in this one translation unit): accepts
// connections, answers the proxy's health check, and hands each text frame to a RoomService.
#include <string>

#include "online/room_service.h"

namespace online {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 8090;
    int threads = 1;          // independent workers, each with its own Redis connections
    bool trustProxy = false;  // take the client's address from X-Forwarded-For (behind HAProxy only)
    ServiceOptions service;
};

// Runs until SIGINT or SIGTERM; returns the exit status.
int RunServer(const ServerOptions& options);

}  // namespace online
