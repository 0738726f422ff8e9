/*
 * Drives a hiredis asynchronous context from Asio: hiredis says when it wants to read or write,
 * Wait arms one readiness wait per direction, and its completion hands the socket back to hiredis,
 * which then runs the reply and subscription callbacks. Connect builds a context, OnConnect marks
 * the link up, and a failure or disconnect leads through RetryLater back to Connect. `ac_` is null
 * between connections, and `generation_` changes with each connection gained or lost, so a late
 * completion can tell that its connection is gone.
 */
#include "online/redis_link.h"

#include <boost/asio/post.hpp>
#include <chrono>

namespace online {

// Only stores the target; nothing connects until Start, which leaves time to set the `on...`
// callbacks.
RedisLink::RedisLink(boost::asio::io_context& io, std::string host, int port)
    : io_(io), host_(std::move(host)), port_(port), retry_(io) {}

// `closing_` must be set before the free, because redisAsyncFree runs callbacks on this object
// while it is being destroyed: they see the flag and neither call the owner nor schedule a
// reconnect.
RedisLink::~RedisLink() {
    closing_ = true;
    retry_.cancel();
    if (ac_) {
        redisAsyncContext* ac = ac_;
        ac_ = nullptr;
        redisAsyncFree(ac);  // answers what is pending with no reply; `closing_` drops it
    }
}

void RedisLink::Start() { Connect(); }

void RedisLink::Connect() {
    redisAsyncContext* ac = redisAsyncConnect(host_.c_str(), port_);
    if (!ac) {
        RetryLater();
        return;
    }
    // A context can come back non-null yet already failed; it is still ours to free, and no
    // callbacks are attached to it yet.
    if (ac->err) {
        redisAsyncFree(ac);
        RetryLater();
        return;
    }
    ac_ = ac;
    ++generation_;
    ac->data = this;
    // Must come before the connect callback is set: hiredis then asks for write interest at once,
    // to notice the finished connect, and that request goes through the `addWrite` hook installed
    // here.
    Attach();
    redisAsyncSetConnectCallback(ac, &RedisLink::OnConnect);
    redisAsyncSetDisconnectCallback(ac, &RedisLink::OnDisconnect);
}

// Hands hiredis our read and write interest on the context's socket.
void RedisLink::Attach() {
    socket_.emplace(io_, ac_->c.fd);
    // Completions of an older generation return without clearing their waiting flag. Left true, it
    // would make Wait return at once on the new socket, and nothing would ever be read.
    reading_ = writing_ = waitingRead_ = waitingWrite_ = false;
    ac_->ev.data = this;
    ac_->ev.addRead = [](void* p) {
        auto* self = static_cast<RedisLink*>(p);
        self->reading_ = true;
        self->WaitRead();
    };
    // Only drops the interest. A wait already armed still completes and calls hiredis once, but
    // Wait is not armed again.
    ac_->ev.delRead = [](void* p) { static_cast<RedisLink*>(p)->reading_ = false; };
    ac_->ev.addWrite = [](void* p) {
        auto* self = static_cast<RedisLink*>(p);
        self->writing_ = true;
        self->WaitWrite();
    };
    ac_->ev.delWrite = [](void* p) { static_cast<RedisLink*>(p)->writing_ = false; };
    ac_->ev.cleanup = [](void* p) {
        auto* self = static_cast<RedisLink*>(p);
        self->reading_ = self->writing_ = false;
        // The descriptor object would close the socket in its destructor, and hiredis closes it as
        // well, so it has to be released before the reset.
        if (self->socket_) {
            self->socket_->cancel();
            self->socket_->release();  // hiredis closes the descriptor itself
            self->socket_.reset();
        }
    };
}

void RedisLink::WaitRead() { Wait(true); }
void RedisLink::WaitWrite() { Wait(false); }

// Waits for the socket to be readable (or writable), hands that to hiredis, and waits again while
// hiredis still wants it.
void RedisLink::Wait(bool read) {
    // At most one wait per direction is outstanding. hiredis may ask for the same interest again
    // while one is armed, and the second request ends here.
    bool& waiting = read ? waitingRead_ : waitingWrite_;
    if (waiting || !socket_) return;
    waiting = true;
    const unsigned gen = generation_;
    const auto what = read ? boost::asio::posix::stream_descriptor::wait_read : boost::asio::posix::stream_descriptor::wait_write;
    socket_->async_wait(what, [this, gen, read](boost::system::error_code ec) {
        if (gen != generation_) return;
        (read ? waitingRead_ : waitingWrite_) = false;
        if (ec || !ac_) return;
        if (read) redisAsyncHandleRead(ac_);
        else redisAsyncHandleWrite(ac_);
        // The handle call can run a callback that loses the connection, so generation and context
        // are checked again. If hiredis renewed its interest during the call, a wait is already
        // armed and this one does nothing.
        if (gen == generation_ && ac_ && (read ? reading_ : writing_)) Wait(read);
    });
}

void RedisLink::OnConnect(const redisAsyncContext* ac, int status) {
    auto* self = static_cast<RedisLink*>(ac->data);
    if (status != REDIS_OK) {  // hiredis frees the context after this
        // The retry timer connects only while `ac_` is null. `onDown` is not called, since this
        // connection never came up.
        self->ac_ = nullptr;
        ++self->generation_;
        self->RetryLater();
        return;
    }
    self->up_ = true;
    if (self->onUp) self->onUp();
}

void RedisLink::OnDisconnect(const redisAsyncContext* ac, int) {
    auto* self = static_cast<RedisLink*>(ac->data);
    // Freeing a connected context also ends up here, so the destructor's own free must not start a
    // retry.
    if (self->closing_) return;
    self->ac_ = nullptr;
    ++self->generation_;
    self->Lost();
}

void RedisLink::Lost() {
    const bool was = up_;
    // Cleared before `onDown`, so a command sent from that callback takes the no-reply path.
    up_ = false;
    if (was && onDown) onDown();
    RetryLater();
}

void RedisLink::RetryLater() {
    if (closing_) return;
    // Setting the expiry cancels an earlier wait, whose handler then sees an error and does
    // nothing; at most one retry is pending.
    retry_.expires_after(std::chrono::milliseconds(200));
    retry_.async_wait([this](boost::system::error_code ec) {
        if (!ec && !closing_ && !ac_) Connect();
    });
}

void RedisLink::OnReply(redisAsyncContext* ac, void* reply, void* privdata) {
    // Takes back the Done allocated in Command, so it is deleted on the closing path too. hiredis
    // frees the reply after this callback: `done` must copy what it wants to keep.
    std::unique_ptr<Done> done(static_cast<Done*>(privdata));
    auto* self = static_cast<RedisLink*>(ac->data);
    if (self->closing_) return;
    (*done)(static_cast<const redisReply*>(reply));
}

void RedisLink::Command(const std::vector<std::string_view>& args, Done done) {
    if (!ac_ || !up_) {
        // Posted, not called here, so the caller never sees its callback run inside Command.
        boost::asio::post(io_, [done = std::move(done)] { done(nullptr); });
        return;
    }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    // The views need not end in a zero byte and may hold binary data, hence the explicit lengths.
    // hiredis formats the command into its own buffer, so the views need to live only for this
    // call.
    for (std::string_view a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* owned = new Done(std::move(done));  // handed to hiredis; OnReply takes it back
    if (redisAsyncCommandArgv(ac_, &RedisLink::OnReply, owned, static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
        REDIS_OK) {
        // A refused command is not registered, so OnReply will never run for it: ownership comes
        // back here and the caller still gets its answer.
        std::unique_ptr<Done> back(owned);
        boost::asio::post(io_, [d = std::move(*back)] { d(nullptr); });
    }
}

void RedisLink::OnSubscription(redisAsyncContext* ac, void* reply, void*) {
    auto* self = static_cast<RedisLink*>(ac->data);
    const auto* r = static_cast<const redisReply*>(reply);
    // hiredis passes a null reply when the connection ends. The others are arrays of kind,
    // channel, and then the payload or a subscription count.
    if (self->closing_ || !r || r->type != REDIS_REPLY_ARRAY || r->elements < 3) return;
    const std::string_view kind(r->element[0]->str, r->element[0]->len);
    const redisReply* channel = r->element[1];
    // The channel is nil when an unsubscribe is confirmed with nothing subscribed.
    if (channel->type != REDIS_REPLY_STRING) return;
    const std::string_view name(channel->str, channel->len);
    if (kind == "message" && r->element[2]->type == REDIS_REPLY_STRING) {
        // Both views point into the reply and end with this callback.
        if (self->onMessage) self->onMessage(name, std::string_view(r->element[2]->str, r->element[2]->len));
    } else if (kind == "subscribe") {
        if (self->onSubscribed) self->onSubscribed(name);
    } else if (kind == "unsubscribe") {
        if (self->onUnsubscribed) self->onUnsubscribed(name);
    }
}

void RedisLink::Subscribe(const std::string& channel) {
    if (!ac_ || !up_) return;  // onUp subscribes again to everything wanted
    const char* argv[] = {"SUBSCRIBE", channel.c_str()};
    const size_t lengths[] = {9, channel.size()};
    redisAsyncCommandArgv(ac_, &RedisLink::OnSubscription, nullptr, 2, argv, lengths);
}

void RedisLink::Unsubscribe(const std::string& channel) {
    if (!ac_ || !up_) return;
    const char* argv[] = {"UNSUBSCRIBE", channel.c_str()};
    const size_t lengths[] = {11, channel.size()};
    // hiredis keeps no callback for UNSUBSCRIBE; the confirmation reaches OnSubscription through
    // the one registered by Subscribe.
    redisAsyncCommandArgv(ac_, &RedisLink::OnSubscription, nullptr, 2, argv, lengths);
}

}  // namespace online
