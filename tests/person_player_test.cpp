// The headless seat-0 player moves the token it chose, also when several of its tokens share a
// square and are drawn overlapping (the topmost would take a touch at the chosen one's centre).
#include <gtest/gtest.h>

#include <array>

#include "challenge/challenge_ui_handler.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/person_player.h"
#include "scene/game_scene.h"

namespace {

struct Outcome {
    int tokenTouches = 0;
    int coveredCentres = 0;  // touches where the chosen token's centre belongs to another collider
    int wrongMoves = 0;
};

Outcome PlayOneMatch(int players, bool quick, std::uint64_t seed) {
    OfflineBoardManager::ResetStatics();
    OfflineGamePlayManager::ResetStatics();
    platform::HeadlessPlatform device;
    platform::RecordingAudio speaker;
    engine::Settings settings;
    engine::Log log;
    engine::Random random(seed);
    engine::Scene scene({&device, &speaker, &settings, &log, &random});
    scene.SetBuilder([](engine::Scene& s) { scene::BuildGameScene(s); });
    scene.Start();
    OfflineMainMenuCanvas::instance->ComputerPanelOpen();
    OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(players);
    OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(quick ? 1 : 0);
    OfflineMainMenuCanvas::instance->PlayWithComputer();

    platform::PersonPlayer person(scene, platform::TokenPolicy::Computer);
    auto& seat0 = *OfflineGamePlayManager::instance->allPlayers[0];
    Outcome out;
    for (int guard = 0; guard < 200000 && !OfflineGamePlayManager::instance->isMatchOver(); ++guard) {
        const bool choosing = person.OnTurn() && !person.CanThrow() && !person.OfferedTokens().empty();
        std::array<int, 4> before{};
        for (size_t t = 0; t < 4; ++t) before[t] = seat0.myTokens[t]->currentPositionIndex;
        if (choosing) {
            // Which token the policy will pick: the same call the player makes.
            auto offered = person.OfferedTokens();
            OfflineComputerPlayerLogicManager::TokenList list(offered.begin(), offered.end());
            OfflineTokenHandler* pick = OfflineComputerPlayerLogicManager::ChooseToken(list);
            if (!pick) pick = offered.front();
            engine::GameObject& obj = pick->gameObject();
            if (scene.ColliderAt(scene.WorldToScreen(obj.position())) != &obj) ++out.coveredCentres;
        }
        if (person.Act()) {
            if (!choosing) continue;
            ++out.tokenTouches;
            OfflineTokenHandler* chosen = person.lastChoice();
            for (size_t t = 0; t < 4; ++t) {
                OfflineTokenHandler* token = seat0.myTokens[t].get();
                bool moved = token->currentPositionIndex != before[t];
                if (moved != (token == chosen)) ++out.wrongMoves;
            }
            continue;
        }
        if (!scene.StepToNextDue()) break;
    }
    return out;
}

TEST(PersonPlayer, MovesTheTokenItChoseWhenTokensShareASquare) {
    struct Case {
        int players;
        bool quick;
        std::uint64_t seed;
    };
    // Classic, two seats, seed 3 is the match where the old centre touch moved another token.
    const Case cases[] = {{2, false, 3}, {2, false, 8}, {3, false, 4}, {4, false, 1}, {4, false, 6}, {4, true, 2}};
    int covered = 0;
    for (const auto& c : cases) {
        Outcome o = PlayOneMatch(c.players, c.quick, c.seed);
        EXPECT_GT(o.tokenTouches, 0) << c.players << " " << c.seed;
        EXPECT_EQ(o.wrongMoves, 0) << c.players << " " << c.seed;
        covered += o.coveredCentres;
    }
    EXPECT_GT(covered, 0) << "no case had the chosen token's centre covered by another";
}

}  // namespace
