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
    s.emplace_back("Ground_Ground");
    BlockArt::addTo(s.back());
    s.emplace_back("Button_Button");
    ButtonArt::addButtons(s.back());
    s.emplace_back("Stage_Stage");
    ButtonArt::addStageButtons(s.back());
    ScreenArt::addMenus(s.back());
    s.emplace_back("StageTwo_StageTwo");
    ScreenArt::addBoards(s.back());
    s.emplace_back("Human_Human");
    PlayerArt::addTo(s.back());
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
    // share a sheet with the player, so a run holds that sheet and the blocks' only, and its
    // end decodes no sheet of its own.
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
    return s;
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
            auto [it, fresh] = where.emplace(f.name, sh.base());
            if (!fresh) out += f.name + " is in " + it->second + " and " + sh.base() + "\n";
        }
    return out;
}

} // namespace bake
