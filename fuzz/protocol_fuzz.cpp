// The online protocol's checks on any bytes, as a client may send them: every input is either a
// message within its ranges or a refusal with a known code; a server message either reads or
// throws JsonError; a room record either reads back as it writes or is refused. Nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "engine/json_reader.h"
#include "online/protocol.h"
#include "online/room.h"
#include "online/room_code.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool KnownCode(const std::string& code) {
    for (const char* c : {"too_big", "bad_json", "bad_field", "unknown_type"})
        if (code == c) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = online::ParseClientMessage(text);
    if (const auto* e = std::get_if<online::ProtocolError>(&parsed)) {
        Check(KnownCode(e->code));
        Check(e->about.size() <= 16);
    } else {
        const auto& m = std::get<online::ClientMessage>(parsed);
        Check(size <= online::kMaxClientMessageBytes);
        Check(m.settings.seats >= 2 && m.settings.seats <= 4);
        Check(m.settings.computers >= 0 && m.settings.computers < m.settings.seats);
        Check(m.moveToken >= -1 && m.moveToken <= 3);
        Check(m.name.size() <= 4 * 12);
        Check(m.room.empty() || online::ReadRoomCode(m.room) == m.room);
    }
    try {
        online::ParseServerMessage(text);
    } catch (const engine::JsonError&) {
    }
    if (const auto room = online::ReadRoomRecord(std::string(text))) {
        const std::string again = online::RoomRecord(*room);
        const auto back = online::ReadRoomRecord(again);
        Check(back && online::RoomRecord(*back) == again);
    }
    return 0;
}
