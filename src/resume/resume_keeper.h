#pragma once
// Keeps the resumable match: writes a snapshot of the classic match or the challenge level at
// every rest point (atomically, to resume.json beside the settings file; only in memory when the
// settings have no file), removes it when the match or level ends or is given up, reads it at
// start (a bad one is set aside with one line) and rebuilds the match on "Continue".
#include <filesystem>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "resume/snapshot.h"

class OfflineGamePlayManager;
class OfflineMainMenuCanvas;
class ChallengeUIHandler;

class ResumeKeeper : public engine::Component {
public:
    static inline ResumeKeeper* instance = nullptr;
    // After the level controller (it reads the level file) and the level screen's controller.
    static constexpr int kStartOrder = 20;
    // Temporary files older than this are left over from a write that never finished.
    static constexpr long kStaleTemporarySeconds = 60;

    ResumeKeeper() { startOrder = kStartOrder; }

    // Ties the keeper to the game's controllers (their hooks call it).
    void Attach(OfflineGamePlayManager& match, OfflineMainMenuCanvas& menu, ChallengeUIHandler& ui);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The match "Continue" would rebuild, if any.
    const std::optional<resume::Snapshot>& offer() const { return offer_; }
    std::string OfferSummary() const { return offer_ ? resume::Summary(*offer_) : std::string(); }
    // Rebuilds the offered match or level and leaves the main menu for it.
    void Continue();
    // The kept match is over or given up: the snapshot goes.
    void Forget();
    // The online room this player sits in now (empty room: none any more) is kept in its place.
    void KeepOnlineRoom(const std::string& room, const std::string& token);

    // Empty when snapshots are kept in memory only.
    const std::filesystem::path& file() const { return file_; }

private:
    void ClassicWaits();
    void ClassicSeatRemoved();
    void LevelWaits();
    void LevelHintTaken();
    void Keep(resume::Snapshot snapshot);
    void ReadKeptFile();
    void SetAside(const std::string& why);

    engine::Ref<OfflineGamePlayManager> match_;
    engine::Ref<OfflineMainMenuCanvas> menu_;
    engine::Ref<ChallengeUIHandler> ui_;
    std::filesystem::path file_;
    std::optional<resume::Snapshot> offer_;
    std::string written_;  // the text last written, so an unchanged rest point writes nothing
    bool restoring_ = false;
    bool writeFailed_ = false;
};
