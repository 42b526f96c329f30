// Sheet contents.
#include "SheetCatalog.h"

#include <algorithm>
#include <map>
#include <set>

#include "BlockArt.h"
#include "ButtonArt.h"
#include "HudArt.h"
#include "PlayerArt.h"
#include "ScreenArt.h"
#include "WordArt.h"

namespace bake {

std::vector<Sheet> SheetCatalog::build(const WordLists& words) {
    std::vector<Sheet> s;
    // The player digs among the blocks: its frames share their sheet.
    s.emplace_back("Ground_Ground");
    BlockArt::addTo(s.back());
    PlayerArt::addTo(s.back());
    s.emplace_back("Button_Button");
    ButtonArt::addButtons(s.back());
    // The stage buttons go with the boards: the title's sheets hold what the title shows, so
    // that a browser can show it after a few sheets of all.
    s.emplace_back("Stage_Stage");
    ScreenArt::addMenus(s.back());
    s.emplace_back("StageTwo_StageTwo");
    ButtonArt::addStageButtons(s.back());
    ScreenArt::addBoards(s.back());
    s.emplace_back("Human_Human");
    HudArt::addTo(s.back());
    s.emplace_back("Background_Background");
    ScreenArt::addBackgrounds(s.back());
    s.emplace_back("Shop_Shop");
    ScreenArt::addShop(s.back());
    s.emplace_back("Kanji_Kanji");
    WordArt::addKanji(s.back(), words.kanji(), 1);
    s.emplace_back("Kanji2_Kanji2");
    WordArt::addKanji(s.back(), words.kanji(), 2);
    s.emplace_back("Kanji3_Kanji3");
    WordArt::addTeacher(s.back());
    s.emplace_back("QuesWord_QuesWord");
    WordArt::addChalk(s.back(), words.table());
    s.emplace_back("Word_Word");
    WordArt::addTiles(s.back(), words.table(), false);
    s.emplace_back("Word2_Word");
    WordArt::addTiles(s.back(), words.table(), true);
    s.emplace_back("FindWord_FindWord");
    ScreenArt::addFindScreens(s.back());

    // What an arcade run shows over its board, its background, its pause board and its result
    // share a sheet, so a run holds that sheet and the blocks' (with the player) only, and its
    // end decodes no sheet of its own. The title shows some of those buttons too: it holds
    // that sheet, not the blocks'.
    auto named = [&s](const std::string& base) -> Sheet& {
        return *std::find_if(s.begin(), s.end(), [&](const Sheet& x) { return x.base() == base; });
    };
    Sheet& play = named("Human_Human");
    named("Button_Button").moveFrames(play, [](const std::string& name) {
        static const std::set<std::string> kPlayButtons = {
            "btnLeft",  "btnDown",     "btnRight",     "btnPause",     "btnBack",
            "btnRetry", "btnTitle",    "btnRetryTall", "btnTitleTall", "btnOptions",
            "btnLine",  "btnFacebook", "btnTwitter"};
        const std::size_t state = name.rfind('_');
        return state != std::string::npos && kPlayButtons.count(name.substr(0, state));
    });
    named("StageTwo_StageTwo").moveFrames(play, [](const std::string& name) {
        return name == "result";
    });
    named("Background_Background").moveFrames(play, [](const std::string& name) {
        return name == "background";
    });
    placeButtons(s);
    return s;
}

namespace {

Sheet* named(std::vector<Sheet>& sheets, const std::string& base) {
    for (Sheet& s : sheets)
        if (s.base() == base && s.variant().empty()) return &s;
    return nullptr;
}

// A button's name without its state and language ("btnDown" of "btnDown_ON~ja").
std::string buttonOf(const std::string& frame) {
    std::string name = frame.substr(0, frame.find('~'));
    for (const char* state : {"_OFF", "_ON"})
        if (name.ends_with(state)) return name.substr(0, name.size() - std::string(state).size());
    return name;
}

} // namespace

void SheetCatalog::placeButtons(std::vector<Sheet>& sheets) {
    // Button_Button keeps what the title shows (its own buttons and the mode choices it opens)
    // but those play shows too (on play's sheet); the dialogs' and boards' buttons go with the
    // boards, the word-find game's with its screens.
    static const std::map<std::string, std::string> kElsewhere = {
        {"btnHome", "StageTwo_StageTwo"},      {"btnStage", "StageTwo_StageTwo"},
        {"btnNext", "StageTwo_StageTwo"},      {"btnYes", "StageTwo_StageTwo"},
        {"btnNo", "StageTwo_StageTwo"},        {"btnOK", "StageTwo_StageTwo"},
        {"btnBuy", "StageTwo_StageTwo"},       {"btnShop", "StageTwo_StageTwo"},
        {"btnLink", "StageTwo_StageTwo"},      {"findbtnHint", "FindWord_FindWord"},
        {"findbtnHome", "FindWord_FindWord"},  {"findbtnYes", "FindWord_FindWord"},
        {"findbtnNo", "FindWord_FindWord"},    {"findbtnTitle", "FindWord_FindWord"},
        {"findbtnRetry", "FindWord_FindWord"},
    };
    Sheet* buttons = named(sheets, "Button_Button");
    if (!buttons) return;
    for (Frame& f :
         buttons->take([](const Frame& f) { return kElsewhere.count(buttonOf(f.name)); }))
        if (Sheet* to = named(sheets, kElsewhere.at(buttonOf(f.name)))) to->add(std::move(f));
}

void SheetCatalog::splitLanguages(std::vector<Sheet>& sheets) {
    std::vector<Sheet> parts;
    for (Sheet& sheet : sheets) {
        std::vector<Frame> ja = sheet.take([](const Frame& f) { return f.name.ends_with("~ja"); });
        if (ja.empty()) continue;
        parts.emplace_back(sheet.base(), "ja");
        for (Frame& f : ja) parts.back().add(std::move(f));
    }
    for (Sheet& p : parts) sheets.push_back(std::move(p));
}

std::string SheetCatalog::addJapaneseTwins(std::vector<Sheet>& sheets) {
    std::string problems;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    for (Sheet& sheet : sheets) {
        std::vector<Frame> twins;
        for (const Frame& f : sheet.frames()) {
            // What the frame writes, from a drawing on a scrap of a surface.
            std::vector<std::string> texts;
            cairo_t* cr = cairo_create(scratch);
            Canvas probe(cr);
            probe.setProbe(&texts);
            f.draw(probe);
            cairo_destroy(cr);
            bool speaks = false;
            for (const std::string& t : texts) {
                const char* ja = Translation::japanese(t);
                if (ja && t != ja) speaks = true;
                if (!ja && !Translation::keepsAsIs(t))
                    problems += f.name + " shows \"" + t + "\", which the text table lacks\n";
            }
            if (speaks)
                twins.push_back({f.name + "~ja", f.width, f.height, [draw = f.draw](Canvas& c) {
                                     c.setLanguage(Lang::Japanese);
                                     draw(c);
                                 }});
        }
        for (Frame& t : twins) sheet.add(std::move(t.name), t.width, t.height, std::move(t.draw));
    }
    cairo_surface_destroy(scratch);
    return problems;
}

std::string SheetCatalog::duplicates(const std::vector<Sheet>& sheets) {
    std::map<std::string, std::string> where;
    std::string out;
    for (const Sheet& sh : sheets)
        for (const Frame& f : sh.frames()) {
            // emplace keeps the first sheet a name was seen in, so a name in three sheets gives
            // two lines, both naming the first. A repeat inside one sheet is reported too.
            auto [it, fresh] = where.emplace(f.name, sh.base());
            if (!fresh) out += f.name + " is in " + it->second + " and " + sh.base() + "\n";
        }
    return out;
}

} // namespace bake
