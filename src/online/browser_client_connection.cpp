// The page's connection: the browser's own WebSocket through emscripten's API. Its callbacks run
// between frames on the page's one thread and only queue what they are told.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>

#include "online/client_connection.h"

namespace online {

namespace {

class BrowserConnection final : public ClientConnection {
public:
    explicit BrowserConnection(const std::string& url) {
        ServerAddress address;
        if (!ParseServerAddress(url, address)) {
            Push(ConnectionEvent::Kind::Closed, "not a ws:// or wss:// address: " + url);
            return;
        }
        if (!emscripten_websocket_is_supported()) {
            Push(ConnectionEvent::Kind::Closed, "this browser has no WebSocket");
            return;
        }
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        socket_ = emscripten_websocket_new(&attributes);
        if (socket_ <= 0) {
            socket_ = 0;
            Push(ConnectionEvent::Kind::Closed, "the browser refused the address " + url);
            return;
        }
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
    }

    ~BrowserConnection() override {
        if (!socket_) return;
        // No callback may reach this object once it is gone.
        emscripten_websocket_set_onopen_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onerror_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(socket_, nullptr, nullptr);
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
    }

    void Send(std::string text) override {
        if (closed_) return;
        if (!open_) {
            pending_.push_back(std::move(text));
            return;
        }
        emscripten_websocket_send_utf8_text(socket_, text.c_str());
    }

    std::vector<ConnectionEvent> Poll() override {
        std::vector<ConnectionEvent> out(events_.begin(), events_.end());
        events_.clear();
        return out;
    }

private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* c = static_cast<BrowserConnection*>(self);
        c->open_ = true;
        c->Push(ConnectionEvent::Kind::Opened, "");
        for (const std::string& text : c->pending_) emscripten_websocket_send_utf8_text(c->socket_, text.c_str());
        c->pending_.clear();
        return EM_TRUE;
    }
    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* c = static_cast<BrowserConnection*>(self);
        if (!e->isText || c->closed_) return EM_TRUE;  // the protocol is text only
        // A text message arrives with its terminating zero counted.
        std::string text(reinterpret_cast<const char*>(e->data), e->numBytes);
        if (!text.empty() && text.back() == '\0') text.pop_back();
        c->Push(ConnectionEvent::Kind::Message, std::move(text));
        return EM_TRUE;
    }
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        static_cast<BrowserConnection*>(self)->Close("the connection failed");
        return EM_TRUE;
    }
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        static_cast<BrowserConnection*>(self)->Close(e->reason[0] ? e->reason : "closed");
        return EM_TRUE;
    }

    void Close(const std::string& why) {
        if (closed_) return;
        closed_ = true;
        open_ = false;
        pending_.clear();
        Push(ConnectionEvent::Kind::Closed, why);
    }
    void Push(ConnectionEvent::Kind kind, std::string text) { events_.push_back({kind, std::move(text)}); }

    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    bool open_ = false, closed_ = false;
    std::deque<std::string> pending_;
    std::deque<ConnectionEvent> events_;
};

}  // namespace

std::unique_ptr<ClientConnection> OpenConnection(const std::string& url) { return std::make_unique<BrowserConnection>(url); }

std::string DefaultServerAddress() {
    // The page's own host (an IPv6 one comes in brackets): an invitation link names only the room,
    // never the server.
    // (A test's own script in the page may name another, as `window.ludoOnlineServer`.)
    const char* address = emscripten_run_script_string(
        "typeof window.ludoOnlineServer === 'string' ? window.ludoOnlineServer : "
        "(location.protocol === 'https:' ? 'wss://' : 'ws://') + (location.hostname || '127.0.0.1') + ':8090/'");
    return address && *address ? address : "ws://127.0.0.1:8090/";
}

std::string InvitationLink(const std::string& code) {
    // The code is of the code alphabet only (checked by the caller): nothing to escape.
    const char* page = emscripten_run_script_string("location.origin + location.pathname");
    return std::string(page ? page : "") + "?room=" + code;
}

}  // namespace online
