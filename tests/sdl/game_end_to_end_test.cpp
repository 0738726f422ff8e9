// The whole game headless, as a person would play it: main menu, the computer setup panel, a
// four-seat match on the fast clock touching the person's dice and offered tokens, the winners
// panel and back to the main menu; checking what the screenshots show along the way.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "art/pictures.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "platform/sdl/fast_clock.h"
#include "platform/sdl/script.h"
#include "scene/game_scene.h"
#include "sdl_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using sdltest::Rgb;

constexpr Vec2 kScreen{540, 1170};  // the window's default phone shape
const char* const kMenu = "Canvas/ChallengeUIHandler/MainMenu_Panel";
const char* const kComputerPanel = "Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel";
const char* const kWinners = "Canvas/OfflineGamePlayUI/WinnerPanel";
const char* const kColourButtons[4] = {"R", "G", "Y", "B"};

// The seat colour (0 red, 1 green, 2 yellow, 3 blue) nearest to a pixel.
int NearestSeatColour(Rgb p) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int c = 0; c < 4; ++c) {
        engine::Color s = art::SeatColour(c);
        float d = std::pow(p.r - s.r * 255, 2.0f) + std::pow(p.g - s.g * 255, 2.0f) + std::pow(p.b - s.b * 255, 2.0f);
        if (d < bestDistance) bestDistance = d, best = c;
    }
    return best;
}

int SeatColourIndex(const OfflinePlayerManager& seat) {
    for (int c = 0; c < 4; ++c)
        if (art::SeatColour(c) == seat.myTokensColor) return c;
    return -1;
}

class GameEndToEnd : public ::testing::Test {
protected:
    std::unique_ptr<sdltest::DrawFixture> game = std::make_unique<sdltest::DrawFixture>(kScreen, scene::BuildGameScene);

    // A fresh run of the app (the old scene goes before the new one is built).
    void RestartApp() {
        game.reset();
        game = std::make_unique<sdltest::DrawFixture>(kScreen, scene::BuildGameScene);
    }

    engine::Scene& scene() { return game->scene(); }
    GameObject& Obj(const std::string& path) {
        GameObject* o = sdl::FindByPath(scene(), path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
    void Idle() {
        std::string why;
        ASSERT_TRUE(sdl::RunUntilIdle(scene(), 600, &why)) << why;
    }
    void After(double seconds) {
        std::string why;
        ASSERT_TRUE(sdl::AdvanceTo(scene(), scene().clock().now + seconds, &why)) << why;
    }
    // Touches the object where it shows on screen; true when the touch reached it.
    bool Tap(GameObject& target) {
        auto hit = scene().Touch(sdl::ScreenPointOf(scene(), target));
        return hit.button == &target || (hit.collider && hit.collider->IsChildOf(target));
    }
    bool Tap(const std::string& path) { return Tap(Obj(path)); }

    void StartComputerMatch(int colour) {
        Idle();
        ASSERT_TRUE(Shown(kMenu));
        ASSERT_TRUE(Tap(std::string(kMenu) + "/Button_PlayWithComputer"));
        After(0.5);
        ASSERT_TRUE(Shown(kComputerPanel));
        ASSERT_TRUE(Tap(std::string(kComputerPanel) + "/BG/4player"));
        ASSERT_TRUE(Tap(std::string(kComputerPanel) + "/BG/" + kColourButtons[colour]));
        ASSERT_TRUE(Tap(std::string(kComputerPanel) + "/BG/Button_Start"));
        Idle();
        ASSERT_EQ(OfflineGamePlayManager::instance->playerOnBoard.size(), 4u);
    }

    OfflinePlayerManager& Seat(int id) { return *OfflineGamePlayManager::instance->allPlayers[static_cast<size_t>(id)]; }

    // The pixel box a world sprite covers on screen, clipped to the image; the part of it on screen.
    struct Box {
        int x0, y0, x1, y1;
        float onScreen;
    };
    Box ScreenBox(const GameObject& obj, Vec2 size) {
        Vec3 s = obj.lossyScale();
        Vec2 c = scene().WorldToScreen(obj.position());
        float ppu = kScreen.y / (2 * scene().cameraHalfHeight);
        float hw = std::fabs(size.x * s.x) * ppu / 2, hh = std::fabs(size.y * s.y) * ppu / 2;
        Box b{static_cast<int>(c.x - hw), static_cast<int>(c.y - hh), static_cast<int>(c.x + hw), static_cast<int>(c.y + hh), 0};
        float full = (b.x1 - b.x0) * static_cast<float>(b.y1 - b.y0);
        b.x0 = std::max(0, b.x0), b.y0 = std::max(0, b.y0), b.x1 = std::min(static_cast<int>(kScreen.x), b.x1),
        b.y1 = std::min(static_cast<int>(kScreen.y), b.y1);
        b.onScreen = full > 0 ? std::max(0, b.x1 - b.x0) * static_cast<float>(std::max(0, b.y1 - b.y0)) / full : 0;
        return b;
    }
    float WhiteShare(const Box& b) {
        int white = 0, all = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++all) {
                Rgb p = game->At(x, y);
                white += p.r > 220 && p.g > 220 && p.b > 220;
            }
        return all ? static_cast<float>(white) / all : 0;
    }

    // The screenshot shows the object's own picture (sprite times tint) at a point given as a
    // fraction of its rect from the centre: nothing covers it and it is drawn where it is.
    void ExpectShowsItsPicture(const std::string& path, Vec2 fraction) {
        GameObject& o = Obj(path);
        auto* image = o.GetComponent<engine::ImageView>();
        ASSERT_TRUE(image && image->sprite) << path;
        const engine::Image& pixels = image->sprite->pixels();
        const std::uint8_t* c = pixels.At(static_cast<int>((0.5f + fraction.x) * (pixels.width - 1)),
                                          static_cast<int>((0.5f - fraction.y) * (pixels.height - 1)));
        ASSERT_GT(c[3], 230) << path << ": pick a (nearly) opaque point";
        int tolerance = 12 + (255 - c[3]);  // what shows through a nearly opaque picture
        Rgb expected{static_cast<int>(c[0] * image->color.r), static_cast<int>(c[1] * image->color.g),
                     static_cast<int>(c[2] * image->color.b)};
        Vec2 size = o.GetComponent<engine::UiRect>()->size;
        Vec3 p = o.position();
        Rgb shown = game->AtCanvas({p.x + fraction.x * size.x, p.y + fraction.y * size.y});
        EXPECT_TRUE(std::abs(shown.r - expected.r) < tolerance && std::abs(shown.g - expected.g) < tolerance &&
                    std::abs(shown.b - expected.b) < tolerance)
            << path << " shows " << shown << " where its picture is " << expected;
    }

    // When tokens share a square, each still shows its seat colour at its centre (they are drawn
    // side by side, none hidden under another). False while no square is shared.
    bool ExpectSharedSquareShowsEveryToken() {
        Idle();
        std::vector<OfflineTokenHandler*> shared;
        scene().Visit([&](GameObject& o) {
            auto* t = o.GetComponent<OfflineTokenHandler>();
            if (t && o.activeInHierarchy() && t->isTokenTogetherOnSameSquare) shared.push_back(t);
        });
        if (shared.empty()) return false;
        game->Draw();
        for (auto* t : shared) {
            int colour = SeatColourIndex(*t->myPlayer);
            Vec2 px = scene().WorldToScreen(t->gameObject().position());
            int own = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    own += NearestSeatColour(game->At(static_cast<int>(px.x) + dx, static_cast<int>(px.y) + dy)) == colour;
            EXPECT_GE(own, 5) << "a token of seat " << t->myPlayer->playerId << " on a shared square is hidden";
        }
        return true;
    }

    // The person's dice face is drawn where it is, mostly white and fully on screen.
    void ExpectDiceFaceVisible(int seat) {
        OfflineDiceHandler* dice = Seat(seat).dice();
        ASSERT_TRUE(dice);
        ASSERT_TRUE(dice->gameObject().activeInHierarchy());
        const GameObject& face = dice->diceSprite->gameObject();
        game->Draw();
        Box b = ScreenBox(face, dice->diceSprite->sprite->size());
        EXPECT_GT(b.onScreen, 0.95f) << "the dice of seat " << seat << " is partly off the screen";
        EXPECT_GT(WhiteShare(b), 0.4f) << "no dice face drawn at seat " << seat << "'s dice (covered?)";
    }
};

TEST_F(GameEndToEnd, EverySeatShowsItsColourAtItsYardForEveryChosenColour) {
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE("chosen colour " + std::to_string(colour));
        RestartApp();
        StartComputerMatch(colour);
        game->Draw();
        for (int seat = 0; seat < 4; ++seat) {
            OfflinePlayerManager& s = Seat(seat);
            int expected = (colour + seat) % 4;  // the chosen colour bottom-left, then clockwise
            EXPECT_EQ(SeatColourIndex(s), expected) << "seat " << seat;
            Vec3 centre{};
            for (Vec3 spot : s.myTokenInitialPosition) centre = centre + spot * 0.25f;
            Vec3 world = s.myTokenParent->TransformPoint(centre);
            EXPECT_EQ(NearestSeatColour(game->AtWorld(world)), expected) << "yard of seat " << seat << " shows " << game->AtWorld(world);
            // Every token stands on its yard spot in the seat's colour.
            for (Vec3 spot : s.myTokenInitialPosition) {
                Vec2 px = scene().WorldToScreen(s.myTokenParent->TransformPoint(spot));
                int coloured = 0;
                for (int dy = -6; dy <= 6; ++dy)
                    for (int dx = -6; dx <= 6; ++dx)
                        coloured += NearestSeatColour(game->At(static_cast<int>(px.x) + dx, static_cast<int>(px.y) + dy)) == expected;
                EXPECT_GT(coloured, 40) << "token spot of seat " << seat;
            }
        }
    }
}

TEST_F(GameEndToEnd, AFullMatchAgainstTheComputerFromTheMenuAndBack) {
    StartComputerMatch(1);
    ASSERT_TRUE(Shown("BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0"));  // the person starts
    ExpectDiceFaceVisible(0);
    ExpectShowsItsPicture("BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0/Image_ArrowTurnIndicator", {0, 0});

    int throws = 0, tokenTouches = 0;
    bool sharedChecked = false;
    for (int turn = 0; turn < 3000 && !Shown(kWinners); ++turn) {
        Idle();
        if (Shown(kWinners)) break;
        OfflinePlayerManager& person = Seat(0);
        if (person.dice()->touchable()) {
            ASSERT_TRUE(Tap(*person.diceObject())) << "turn " << turn;
            ++throws;
            continue;
        }
        OfflineTokenHandler* offered = nullptr;
        for (auto& token : person.myTokens)
            if (token && token->touchable() && !offered) offered = token.get();
        ASSERT_TRUE(offered) << "the game waits, but neither the dice nor a token of seat 0 is offered (turn " << turn << ")";
        ASSERT_TRUE(Tap(offered->gameObject())) << "turn " << turn;
        ++tokenTouches;
        if (!sharedChecked) sharedChecked = ExpectSharedSquareShowsEveryToken();
    }
    EXPECT_TRUE(sharedChecked) << "no two tokens ever shared a square";
    ASSERT_TRUE(Shown(kWinners)) << throws << " throws, " << tokenTouches << " token touches";
    EXPECT_GT(throws, 10);
    EXPECT_GT(tokenTouches, 4);
    EXPECT_EQ(OfflineGamePlayManager::instance->winPlayerList.size(), 4u);

    // The winners panel lies over the board: its card shows, uncovered.
    After(1);
    game->Draw();
    ExpectShowsItsPicture(std::string(kWinners) + "/BG", {-0.4f, 0.4f});  // beside the title
    for (int row = 1; row <= 4; ++row) EXPECT_TRUE(Shown(std::string(kWinners) + "/BG/Row_" + std::to_string(row)));

    ASSERT_TRUE(Tap(std::string(kWinners) + "/Button_Home"));
    Idle();
    EXPECT_TRUE(Shown(kMenu));
    EXPECT_FALSE(Shown("World/OfflineGamePlayParent"));
    game->Draw();
    // The menu's board picture shows again where the match board was (inside its bottom-left yard).
    ExpectShowsItsPicture(std::string(kMenu) + "/BoardPicture", {-0.3f, -0.3f});
}

}  // namespace
