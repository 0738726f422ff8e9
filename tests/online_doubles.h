#pragma once
// A connection double for the game's online side: the test plays the server, reading what the
// game sent and handing it what a server would send.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "online/client_connection.h"

struct FakeLine {
    std::vector<std::string> sent;  // by the game, oldest first
    std::deque<online::ConnectionEvent> incoming;
    std::string url;
    bool gone = false;  // the game dropped the connection

    void Open() { incoming.push_back({online::ConnectionEvent::Kind::Opened, ""}); }
    void Say(std::string text) { incoming.push_back({online::ConnectionEvent::Kind::Message, std::move(text)}); }
    void Close(std::string why = "closed") { incoming.push_back({online::ConnectionEvent::Kind::Closed, std::move(why)}); }
    bool SentType(const std::string& type) const {
        for (const std::string& s : sent)
            if (s.find("\"type\":\"" + type + "\"") != std::string::npos) return true;
        return false;
    }
};

class FakeConnection final : public online::ClientConnection {
public:
    explicit FakeConnection(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {}
    ~FakeConnection() override { line_->gone = true; }
    void Send(std::string text) override { line_->sent.push_back(std::move(text)); }
    std::vector<online::ConnectionEvent> Poll() override {
        std::vector<online::ConnectionEvent> out(line_->incoming.begin(), line_->incoming.end());
        line_->incoming.clear();
        return out;
    }

private:
    std::shared_ptr<FakeLine> line_;
};

// Opens a new line for every connection the game makes; the test reads them in order.
struct FakeNetwork {
    std::vector<std::shared_ptr<FakeLine>> lines;
    online::ConnectionOpener Opener() {
        return [this](const std::string& url) {
            auto line = std::make_shared<FakeLine>();
            line->url = url;
            lines.push_back(line);
            return std::make_unique<FakeConnection>(line);
        };
    }
    FakeLine& last() { return *lines.back(); }
};
