#include "resume/resume_keeper.h"

#include <system_error>

#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_hint.h"
#include "challenge/challenge_ui_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "engine/atomic_file.h"
#include "engine/json_reader.h"
#include "online_game/online_play.h"
#include "engine/small_file.h"
#include "resume/match_state.h"

void ResumeKeeper::Attach(OfflineGamePlayManager& match, OfflineMainMenuCanvas& menu, ChallengeUIHandler& ui) {
    match_ = &match;
    menu_ = &menu;
    ui_ = &ui;
    match.onWaitingForThrow = [this] { ClassicWaits(); };
    match.onSeatRemoved = [this] { ClassicSeatRemoved(); };
    match.onMatchOver = [this] { Forget(); };
    menu.onLeaveMatch = [this] { Forget(); };  // every way out of a classic match ends it
    ui.onLevelOver = [this] { Forget(); };
    ui.onLevelQuit = [this] { Forget(); };
    // Leaving a level through its Home button keeps it: that button is a pause, the quit
    // question is the way to give a level up.
    if (ChallengeGameplayManager* level = ui.ChallengeGameplayManagerRef.get())
        level->onWaitingForThrow = [this] { LevelWaits(); };
    // The level screen is hidden yet, so its hint has not woken.
    if (auto* hint = scene().FindObjectOfType<ChallengeHint>(true)) hint->onHintTaken = [this] { LevelHintTaken(); };
}

void ResumeKeeper::Awake() {
    instance = this;
    if (!settings().file().empty()) file_ = settings().file().parent_path() / resume::kFileName;
}

void ResumeKeeper::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ResumeKeeper::Start() {
    if (file_.empty()) return;
    engine::RemoveStaleTemporaries(file_, kStaleTemporarySeconds);
    ReadKeptFile();
}

void ResumeKeeper::ReadKeptFile() {
    const engine::SmallFile read = engine::ReadSmallFile(file_, resume::kMaxFileBytes);
    switch (read.status) {
        case engine::SmallFile::Status::Missing: return;
        case engine::SmallFile::Status::Unreadable:
            // Not ours to move: the next rest point writes a new one over it.
            log().Error("The saved match " + file_.string() + " " + read.reason + "; it cannot be continued");
            return;
        case engine::SmallFile::Status::NotRegular:
        case engine::SmallFile::Status::TooLarge: SetAside(read.reason); return;
        case engine::SmallFile::Status::Ok: break;
    }
    resume::Snapshot snapshot;
    try {
        snapshot = resume::FromJson(read.text, file_.string());
    } catch (const engine::JsonError& e) {
        SetAside(e.what());
        return;
    }
    std::optional<std::string> fault;
    if (const resume::ClassicSnapshot* m = snapshot.classic()) fault = resume::ClassicFault(*m);
    else if (const resume::LevelSnapshot* l = snapshot.level()) {
        const ChallengeGameplayManager* level = ui_ ? ui_->ChallengeGameplayManagerRef.get() : nullptr;
        fault = level ? resume::LevelFault(*l, level->_challenges) : std::optional<std::string>("there are no levels");
    }
    if (fault) {
        SetAside(file_.string() + ": " + *fault);
        return;
    }
    offer_ = std::move(snapshot);
    written_ = read.text;
}

void ResumeKeeper::SetAside(const std::string& why) {
    std::string moveWhy;
    const std::filesystem::path aside = engine::MoveFileAside(file_, &moveWhy);
    log().Error("The saved match could not be continued: " + why +
                (aside.empty() ? " (and it could not be moved aside: " + moveWhy + ")" : "; kept as " + aside.string()));
}

void ResumeKeeper::ClassicWaits() {
    if (restoring_) return;
    OfflineGamePlayManager* match = match_.get();
    if (!match || match->remote) return;  // an online match is the server's to keep
    if (auto captured = resume::CaptureClassic(*match)) Keep({*captured, random().state()});
}

void ResumeKeeper::ClassicSeatRemoved() {
    // A seat may leave while the match waits for a throw: that is a new rest point. Mid-move
    // the last rest point stays.
    OfflineGamePlayManager* match = match_.get();
    if (match && resume::ClassicAtRest(*match)) ClassicWaits();
}

void ResumeKeeper::LevelWaits() {
    if (restoring_ || !ui_) return;
    if (auto captured = resume::CaptureLevel(*ui_)) Keep({*captured, random().state()});
}

// A hint is taken between rest points; the kept rest point takes its count at once, so that
// leaving before the next one does not hand the level back without it.
void ResumeKeeper::LevelHintTaken() {
    if (restoring_ || !offer_ || !offer_->level()) return;
    const ChallengeHint* hint = ChallengeHint::instance;
    if (!hint) return;
    resume::Snapshot kept = *offer_;
    std::get<resume::LevelSnapshot>(kept.match).hintsUsed = hint->hintsUsed();
    Keep(std::move(kept));
}

void ResumeKeeper::Keep(resume::Snapshot snapshot) {
    offer_ = std::move(snapshot);
    if (file_.empty()) return;
    std::string text = resume::ToJson(*offer_);
    if (text == written_) return;
    std::string why;
    if (!engine::WriteFileAtomically(file_, text, &why)) {
        if (!writeFailed_) log().Error("The match could not be saved to " + file_.string() + ": " + why);
        writeFailed_ = true;
        written_.clear();
        return;
    }
    writeFailed_ = false;
    written_ = std::move(text);
}

void ResumeKeeper::Forget() {
    if (restoring_) return;
    offer_.reset();
    written_.clear();
    if (file_.empty()) return;
    std::string why;
    if (!engine::RemoveFileDurably(file_, &why)) log().Error("The saved match " + file_.string() + " could not be removed: " + why);
}

void ResumeKeeper::KeepOnlineRoom(const std::string& room, const std::string& token) {
    if (room.empty()) {
        if (offer_ && offer_->online()) Forget();
        return;
    }
    Keep({resume::OnlineSnapshot{room, token}, random().state()});
}

void ResumeKeeper::Continue() {
    if (!offer_) return;
    const resume::Snapshot snapshot = *offer_;
    restoring_ = true;
    if (const resume::ClassicSnapshot* m = snapshot.classic()) {
        if (OfflineMainMenuCanvas* menu = menu_.get()) resume::RestoreClassic(*m, *menu);
    } else if (const resume::LevelSnapshot* l = snapshot.level()) {
        if (ChallengeUIHandler* ui = ui_.get()) resume::RestoreLevel(*l, *ui);
    } else if (const resume::OnlineSnapshot* o = snapshot.online()) {
        // The server has the room: the seat is taken again and its state shown when it comes.
        restoring_ = false;
        if (OnlinePlay* online = OnlinePlay::instance) online->Rejoin(o->room, o->token);
        log().Info("Continuing the online room " + o->room);
        return;
    }
    random().Restore(snapshot.random);
    restoring_ = false;
    offer_ = snapshot;
    // The rebuilt match reads back as the one kept, or something in the rebuilding is wrong.
    std::optional<resume::Snapshot> rebuilt;
    if (snapshot.classic() && match_) {
        if (auto m = resume::CaptureClassic(*match_)) rebuilt = resume::Snapshot{*m, random().state()};
    } else if (snapshot.level() && ui_) {
        if (auto l = resume::CaptureLevel(*ui_)) rebuilt = resume::Snapshot{*l, random().state()};
    }
    if (rebuilt != snapshot) log().Error("The saved match was not rebuilt as it was kept: " + resume::Summary(snapshot));
    else log().Info("Continuing the saved match: " + resume::Summary(snapshot));
}
