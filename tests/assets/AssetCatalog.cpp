// The asset list of the game, written out.
#include "AssetCatalog.h"

#include <cstdio>

namespace assets {
namespace {

// Spells out the asset names that the tests look up: sheet stems, frame names, and file names with
// their extensions. Numbered families go through range, which formats each number with num, and
// button names go through buttons, which adds the two state suffixes. The sheet list is built once
// and handed out by reference, while the other lists are built anew on each call, so a caller
// should hold on to one result while iterating. A name left out of these lists is simply not
// checked by the tests that walk them.
std::string num(const char* format, int n) {
    char buf[64];
    // The format must take exactly one int. A result over 63 characters would be cut short without
    // an error; the patterns used here stay far below that.
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Both ends are included: 0 to 17 gives 18 names, and a `from` above `to` gives none.
void range(std::vector<std::string>& out, const char* format, int from, int to) {
    for (int i = from; i <= to; ++i) out.push_back(num(format, i));
}

// Takes names without a suffix and adds both states, so "btnYes" gives btnYes_OFF and btnYes_ON.
// The suffixes must stay as they are, because the size test finds a pressed twin by swapping them.
void buttons(std::vector<std::string>& out, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        out.push_back(std::string(n) + "_OFF");
        out.push_back(std::string(n) + "_ON");
    }
}

} // namespace

const std::vector<std::string>& AssetCatalog::sheets() {
    // BakedAssets registers the sheets in this order and adds ".plist" and "-hd.plist" to each
    // stem. The sheet test expects 14 loaded sheets per resolution, so adding or removing a stem
    // means changing that number as well.
    static const std::vector<std::string> s = {
        "Ground_Ground", "Button_Button",         "Stage_Stage",       "StageTwo_StageTwo",
        "Human_Human",   "Background_Background", "Shop_Shop",         "Kanji_Kanji",
        "Kanji2_Kanji2", "Kanji3_Kanji3",         "QuesWord_QuesWord", "Word_Word",
        "Word2_Word",    "FindWord_FindWord"};
    return s;
}

std::vector<std::string> AssetCatalog::frames() {
    std::vector<std::string> f;
    // Four families of 18 numbers each, 72 names from zoo00 to uground17.
    for (const char* set : {"zoo%02d", "aground%02d", "eground%02d", "uground%02d"})
        range(f, set, 0, 17);
    // hground_break01 and wstop00 carry a number but have no numbered siblings in this list, so
    // they are written out whole.
    f.insert(f.end(), {"hground_break01", "gold", "wstop00"});
    range(f, "wdrop%02d", 0, 1);
    // Four families of four frames, 00 to 03.
    for (const char* w : {"wleft%02d", "wright%02d", "wdown%02d", "wdead%02d"}) range(f, w, 0, 3);
    range(f, "wattack%02d", 0, 6);
    f.insert(f.end(), {"critica04",
                       "critica_string",
                       "background",
                       "stage_back01",
                       "stage_back02",
                       "stage_back03",
                       "title",
                       "title_string",
                       "menu_back",
                       "shop",
                       "findbackground",
                       "blackboard",
                       "life_outer",
                       "life_inner",
                       "slide_outer",
                       "slide_inner",
                       "coin",
                       "life_plus",
                       "life_max",
                       "life_minus",
                       "time_life",
                       "time_drop",
                       "coin_plus",
                       "treasure",
                       "player_life",
                       "result",
                       "bord_goal",
                       "bord_clear",
                       "bord_title",
                       "bord_result_inf",
                       "nolife_dialog",
                       "shop_dialog",
                       "shop_lackofcoins",
                       "shop_afterbuy",
                       "findbord_title",
                       "findbord_result",
                       "findhelp00",
                       "view_star01",
                       "view_star02",
                       "stage_button_LOCK_OFF",
                       "stage_button_LOCK_ON",
                       "teacher",
                       "fukidashi",
                       "watch",
                       "last",
                       "answers",
                       "NG",
                       "OK",
                       "good",
                       "timeUp"});
    // The number stands before the suffix here, so buttons() cannot make these names. Both calls
    // need the same bounds, or a state would lack its twin.
    range(f, "stage_button%02d_OFF", 0, 3);
    range(f, "stage_button%02d_ON", 0, 3);
    // Each entry stands for two frames, so a button drawn in only one state does not belong in
    // this list.
    buttons(f, {"btnLeft",        "btnDown",     "btnRight",  "btnHome",       "btnBack",
                "btnRetry",       "btnTitle",    "btnStage",  "btnNext",       "btnYes",
                "btnNo",          "btnOK",       "btnBuy",    "btnShop",       "btnFacebook",
                "btnTwitter",     "btnLine",     "btnPuzzle", "btnArcade",     "btnMinigame",
                "btnHelp",        "btnMyApps",   "btnSound",  "btnTimeAttack", "btnFiveHundred",
                "btnOneThousand", "btnInfinite", "btnReturn", "btnLink",       "findbtnHint",
                "findbtnHome",    "findbtnYes",  "findbtnNo", "findbtnTitle",  "findbtnRetry"});
    // The word-find mode select.
    buttons(f, {"findbtnFour", "findbtnFive", "findbtnSix", "findbtnMinutes", "findbtnCategory",
                "findbtnMath", "findbtnSocial", "findbtnKanjiOne", "findbtnKanjiTwo",
                "findbtnScience", "findbtnFree"});
    range(f, "cate%02d", 0, 4);
    // Character codes of the filler alphabets; the puzzles' own codes are checked separately.
    for (int code = 0; code <= 41; ++code)
        for (const char* w : {"word%03d", "word%03dtouch", "h%03d"}) f.push_back(num(w, code));
    // These ten codes are the ones the puzzle test accepts as digits in math answers. Each code
    // needs three frames: 81 gives word081, word081touch and h081.
    for (int code = 81; code <= 90; ++code)
        for (const char* w : {"word%03d", "word%03dtouch", "h%03d"}) f.push_back(num(w, code));
    return f;
}

// These are loose files rather than frames of a sheet, hence the extensions. The tests tell the
// groups apart by name: "btnReview" marks buttons, and a "w" in a help picture marks the taller
// format.
std::vector<std::string> AssetCatalog::images() {
    return {"Default.png",  "btnReview_OFF.png", "btnReview_ON.png", "help00.png",   "help01.png",
            "help02.png",   "help03.png",        "help04.png",       "help00_w.png", "help_01w.png",
            "help02_w.png", "help03_w.png",      "help04_w.png"};
}

std::vector<std::string> AssetCatalog::fonts() {
    return {"score.fnt", "gold.fnt"};
}

std::vector<std::string> AssetCatalog::particles() {
    std::vector<std::string> p = {"star.plist",
                                  "groundBroken.plist",
                                  "cure.plist",
                                  "xline.plist",
                                  "bomb.plist",
                                  "force.plist",
                                  "clearGroundDigged.plist",
                                  "clearDig.plist",
                                  "clear.plist",
                                  "timedrop.plist",
                                  "findstar.plist",
                                  "effect01.plist"};
    // The extension is part of the pattern, so the names come out whole, remove00.plist to
    // remove05.plist.
    range(p, "remove%02d.plist", 0, 5);
    range(p, "combo%02d.plist", 0, 5);
    return p;
}

std::vector<std::string> AssetCatalog::sounds() {
    // Listed without extension, which is added below. The sound tests take a name containing "bgm"
    // as music and hold the rest to the limits for effects.
    std::vector<std::string> s = {
        "bgm",        "bgm_stage",         "bgm_title",     "findbgm",
        "se_select",  "se_item_cure",      "se_end",        "se_clearGround",
        "se_drop",    "se_break",          "se_break_wood", "se_item_life",
        "se_chain",   "se_attack",         "se_coin",       "se_bomb",
        "se_xline",   "se_yline",          "findse_blink",  "findse_down",
        "findse_end", "findse_game_start", "findse_move",   "findse_ng",
        "findse_ok",  "findse_select",     "findse_star"};
    // The reference matters: a loop over copies would leave the stored names without their
    // extension.
    for (auto& n : s) n += ".mp3";
    return s;
}

// These three share one set of keys, so the same checks run over each of them.
// StoryLevelList.plist has other keys, and BakedAssets adds it separately.
std::vector<std::string> AssetCatalog::boardLists() {
    return {"LevelList.plist", "LevelListCoin.plist", "LevelListHard.plist"};
}

// CategoryMath.plist and MathAnswer.plist belong together: the puzzle test requires as many
// answers as questions.
std::vector<std::string> AssetCatalog::puzzleFiles() {
    return {"LevelListFour.plist",     "LevelListFive.plist",     "LevelListSix.plist",
            "CategoryMath.plist",      "MathAnswer.plist",        "CategorySocial.plist",
            "CategoryJapanese1.plist", "CategoryJapanese2.plist", "CategoryScien.plist",
            "CategoryNone.plist"};
}

} // namespace assets
