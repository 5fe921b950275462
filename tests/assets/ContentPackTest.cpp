// The contract between the content pack (build/content-pack, made from assets/) and
// the code: every layout loads headless with the tags, selectors, timelines and
// particle systems its scene looks for; every image, sound and string the code names
// is in the pack; each language has its own title, number words and banners, and the server's
// texts on screen speak every language; the half-size line drawings suit the region
// fill pixel by pixel. A missing piece fails with its name.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "framework/VelaCommand.h"
#include "framework/VelaLocalizedString.h"
#include "framework/VelaUtil.h"
#include "framework/strutil.h"
#include "support/GLTestEnvironment.h"

using namespace engine;

namespace {

// The build passes the directory in as a macro. readJson, inPack and the fixture's search path all
// start from it, so the file names in these tests are relative to the pack.
const std::string kPack = CONTENT_PACK_DIR;

// The app's language table. English is the root's; every other language has its own folders.
const std::vector<std::string> kLanguages = {"en", "zh", "fr", "it", "de", "es", "nl",
                                             "ru", "ko", "ja", "hu", "pt", "ar"};

// Where a language's own pictures are, at 1x and at 2x (AppShell::resourceFolders).
std::vector<std::string> languageFolders(const std::string& language) {
    if (language == "en") return {"", "res-ipadhd/"};
    return {"res-" + language + "/", "res-" + language + "-ipadhd/"};
}

std::string fileBytes(const std::string& relative) {
    std::ifstream in(kPack + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stands in for a scene while a layout is read: applies "@tag(...)" member variables
// as string tags, as the scenes do, and notes every selector name the layout asks for.
class LayoutOwner : public Ref, public LayoutMemberVariableAssigner, public LayoutSelectorResolver {
public:
    // Each parameter of a tag command becomes a string tag of its own, so one text can give a node
    // several. A text that yields no command set adds nothing, and the answer is true all the
    // same.
    bool onAssignLayoutMemberVariable(Ref*, const std::string& text, Node* node) override {
        if (VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(text, nullptr, node))
            for (VelaCommand* command : set->getCommands())
                if (command->getName() == "tag")
                    for (const std::string& tag : command->getParams()) node->addStringTag(tag);
        return true;
    }
    // Records the name before answering null. The null leaves the selector without a handler, and
    // complaints() later drops the log line about that. The set keeps a name once however many
    // buttons ask for it.
    SEL_MenuHandler onResolveMenuItemSelector(Ref*, const std::string& name) override {
        selectors.insert(name);
        return nullptr;
    }
    std::set<std::string> selectors;
};

// The separator goes in front of a name only once the text has content: {"a", "b"} gives "a, b"
// and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// ADD_FAILURE marks the test as failed but does not leave it, so callers go on with whatever value
// was read; looping over a null value simply does nothing. When the file cannot be opened no parse
// is tried, and the message holds the name alone.
Json::Value readJson(const std::string& relative) {
    std::ifstream in(kPack + "/" + relative);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &value, &errors)) ADD_FAILURE() << relative << ": " << errors;
    return value;
}

// The reader's lines about a layout, less those about selectors: the stand-in owner answers none.
std::string complaints(const std::string& log) {
    std::istringstream lines(log);
    std::string line, kept;
    // Whole lines are dropped by the phrase they contain. Every other line is kept with its
    // newline, so an empty result means that nothing else was logged; changing that phrase in the
    // reader makes every layout with a selector fail here.
    while (std::getline(lines, line))
        if (line.find("nothing answers the selector") == std::string::npos) kept += line + "\n";
    return kept;
}

// Directories do not count. An empty name resolves to the pack directory itself, so it is reported
// as missing rather than found.
bool inPack(const std::string& relative) { return std::filesystem::is_regular_file(kPack + "/" + relative); }

// The sound manager plays the Ogg sibling of the name the code uses.
std::string oggOf(const std::string& name) { return name.substr(0, name.rfind('.')) + ".ogg"; }

class ContentPack : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::shared().setSearchPaths({kPack}); }
    // The search paths belong to a shared object that outlives the test, so the pack's directory
    // is taken out again before other tests look up files.
    void TearDown() override { FileUtils::shared().setSearchPaths({""}); }

    // The menu ids of the pictures and of the empty page, from the drawing configuration.
    std::vector<int> pictureIds(bool withEmptyPage) {
        std::vector<int> ids;
        const Json::Value settings = readJson("config/menu_setting.txt");
        for (const Json::Value& entry : settings["menu_list"]) {
            std::string type = entry["menu_type"].asString();
            if (type == "game_item" || (withEmptyPage && type == "game_item_empty"))
                ids.push_back(entry["menu_id"].asInt());
        }
        return ids;
    }
};

struct LayoutContract {
    std::string file;
    std::vector<std::string> tags;
    std::vector<std::string> selectors;
    std::vector<std::string> timelines;   // "*" stands for the auto-play timeline
    // Means the integer tag 1, asked of the root node, not one of the string tags above. Rows that
    // leave it out get false.
    bool particlesTagged1 = false;
};

const std::vector<LayoutContract> kLayouts = {
    {"main/main_top.ccbi",
     {"pobojump_app_1", "pobojump_store_1", "pobojump_app_2", "pobojump_store_2", "spMoreapps", "btnMoreapps"},
     {"onClickMoreappsBtn"},
     {}},
    {"main/panel_base.ccbi", {"panel_bg", "panel_select", "panel_normal"}, {}, {"*", "go"}},
    {"main/panel_paper.ccbi", {"panel_normal"}, {}, {"*", "go"}},
    {"main/panel_free.ccbi", {"panel_bg", "banner", "banner_bubble", "banner_text"}, {}, {"*", "go"}},
    {"main/panel_more.ccbi", {"panel_bg", "banner"}, {}, {"*", "go"}},
    {"main/touch_effect.ccbi", {}, {}, {"*"}},
    {"main/effect_coloring.ccbi", {}, {}, {}, true},
    {"main/main_loading.ccbi", {}, {}, {}},
    {"game/game_main_bg.ccbi", {}, {}, {}},
    {"game/game_canvas.ccbi", {"draw", "sketch", "frame"}, {}, {}},
    {"game/game_top_1.ccbi",
     {"btnHome", "btnNewPage", "btnUndo", "btnRedo", "btnSave", "pobojump_app_1", "pobojump_store_1", "pobojump_app_2",
      "pobojump_store_2"},
     {"onClickHomeBtn", "onClickNewPageBtn", "onClickUndoBtn", "onClickRedoBtn", "onClickSaveBtn"},
     {}},
    {"game/game_new_page.ccbi",
     {"pop", "btnNewPageYes", "btnNewPageNo"},
     {"onClickNewPageYes", "onClickNewPageNo"},
     {}},
    {"game/game_menu_tools.ccbi",
     {"menu_layer", "menu_tab", "tool_tab", "btnToolOpen", "btnToolClose", "btnToolCrayonNormal",
      "btnToolCrayonSelected", "btnToolPaintNormal", "btnToolPaintSelected", "btnToolGlitterNormal",
      "btnToolGlitterSelected", "btnToolStickerNormal", "btnToolStickerSelected"},
     {},
     {}},
    {"game/game_menu_bottom.ccbi", {}, {}, {}},
    {"game/game_tool_eraser.ccbi", {"tool", "shadow_normal", "shadow_selected"}, {}, {}},
    {"game/game_tool_crayon.ccbi", {"tool", "shadow_normal", "shadow_selected"}, {}, {}},
    {"game/game_tool_paint.ccbi", {"tool", "shadow_normal", "shadow_selected"}, {}, {}},
    {"game/game_tool_glitter.ccbi", {"tool", "shadow_normal", "shadow_selected"}, {}, {}},
    {"game/game_tool_sticker.ccbi", {"tool", "shadow_normal", "shadow_selected"}, {}, {}},
    {"game/game_top_2.ccbi", {}, {"onClickHomeBtn"}, {}},
    {"game/game_share_menu.ccbi", {}, {"onClickShareMore1Btn", "onClickShareMore2Btn", "onClickShareMore3Btn"}, {}},
    {"game/game_share_bottom.ccbi", {}, {}, {}},
    {"game/game_ending_particle.ccbi", {}, {}, {}, true},
    {"intro_cover/640x960.ccbi", {}, {}, {"*"}},
    {"intro_cover/768x1024.ccbi", {}, {}, {"*"}},
    {"intro_cover/640x1136.ccbi", {}, {}, {"*"}},
    {"kidslock/kidslock_popup.ccbi",
     {"inp_1", "inp_2", "inp_3", "wordnum_placeholder"},
     {"onClickNum", "onClickClose"},
     {}},
    {"reskansomoreapps/kidslock/kidslock_popup.ccbi",
     {"inp_1", "inp_2", "inp_3", "wordnum_placeholder"},
     {"onClickNum", "onClickClose"},
     {}},
};

TEST_F(ContentPack, EveryLayoutLoadsWithWhatItsSceneLooksFor) {
    REQUIRE_GL();
    for (const LayoutContract& contract : kLayouts) {
        SCOPED_TRACE(contract.file);
        LayoutOwner owner;
        testsupport::LogCapture log;
        Node* root = LayoutReader::create(NodeLoaderLibrary::sharedLibrary())
                         ->readNodeGraphFromFile(contract.file, &owner, Size(768, 1366));
        ASSERT_NE(root, nullptr) << log.text();
        EXPECT_EQ(complaints(log.text()), "") << "the layout reads with complaints";

        std::vector<std::string> missing;
        for (const std::string& tag : contract.tags)
            if (!VelaUtil::findFirstChildByTag(root, tag, true)) missing.push_back("tag " + tag);
        for (const std::string& selector : contract.selectors)
            if (!owner.selectors.count(selector)) missing.push_back("selector " + selector);
        auto* animations = dynamic_cast<LayoutAnimationManager*>(root->getUserObject());
        for (const std::string& timeline : contract.timelines) {
            bool present =
                animations &&
                (timeline == "*" ? animations->getAutoPlaySequenceId() != LayoutAnimationManager::kNoTimeline
                                 : animations->getSequenceId(timeline) != LayoutAnimationManager::kNoTimeline);
            if (!present) missing.push_back("timeline " + timeline);
        }
        if (contract.particlesTagged1 && !dynamic_cast<ParticleSystem*>(root->getChildByTag(1)))
            missing.push_back("particle system with tag 1");
        EXPECT_TRUE(missing.empty()) << "missing: " << joined(missing);
    }
}

// The reverse of the contract test, which notices a layout that is gone but not one that was
// added.
TEST_F(ContentPack, EveryLayoutOfTheSourcesIsChecked) {
    std::set<std::string> checked;
    for (const LayoutContract& contract : kLayouts) checked.insert(contract.file);
    std::vector<std::string> unchecked;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kPack)) {
        // Made relative to the pack and written with forward slashes, the form the table uses;
        // native separators would not match on every platform.
        std::string relative = std::filesystem::relative(entry.path(), kPack).generic_string();
        if (entry.path().extension() == ".ccbi" && !checked.count(relative)) unchecked.push_back(relative);
    }
    EXPECT_TRUE(unchecked.empty()) << "layouts without a contract: " << joined(unchecked);
}

TEST_F(ContentPack, EveryImageAndSoundTheCodeNamesIsThere) {
    std::vector<std::string> images = {"game/img/crayon.png",
                                       "game/img/spray.png",
                                       "game/img/canvas_draw.png",
                                       "game/img/canvas_half.png",
                                       "game/img/frame.png",
                                       "game/img/main_bg.png",
                                       "game/img/game_bg_bottom.png",
                                       "game/img/share_bg.png",
                                       "main/img_ui/main_bg_top.png",
                                       "main/img_ui/main_bg_pattern.png",
                                       "main/img_ui/main_bounce_bottom.png",
                                       "main/img_ui/main_bg_bottom.png",
                                       "main/img_ui/jump/main_jump_popup_bg_1.png",
                                       "main/img_ui/moew/main_moew_popup_bg.png",
                                       "main/img_ui/jump/main_jump_download_btn.png",
                                       "main/img_ui/more/main_more_download_btn.png",
                                       "reskansomoreapps/ui/mask_icon.png",
                                       "reskansomoreapps/ui/btn_home.png",
                                       "reskansomoreapps/ui/btn_top_go.png",
                                       "reskansomoreapps/ui/bottom.png",
                                       "reskansomoreapps/ui/mask_banner.png",
                                       "reskansomoreapps/ui/btn_go.png",
                                       "reskansomoreapps/ui/all_icon_bg.png",
                                       "reskansomoreapps/ui/all_icon_bg_2.png",
                                       "reskansomoreapps/ui/all_icon_bg_3.png",
                                       "main/img_ui/btn/btn_redo.png",
                                       "main/img_ui/btn/btn_redo_down.png",
                                       "main/img_ui/btn/btn_redo_disabled.png",
                                       "main/img_ui/btn/btn_new_page.png",
                                       "main/img_ui/btn/btn_new_page_down.png",
                                       "main/img_ui/kept_work_frame.png",
                                       "main/img_panel/panel_bg_free.png",
                                       "main/img_panel/panel_bg_more.png",
                                       "game/img/new_page/new_page_picture.png",
                                       "game/img/new_page/btn_yes.png",
                                       "game/img/new_page/btn_yes_down.png",
                                       "game/img/new_page/btn_no.png",
                                       "game/img/new_page/btn_no_down.png"};
    for (const char* prefix : {"kidslock/", "reskansomoreapps/kidslock/"}) {
        images.push_back(std::string(prefix) + "kidslock_wordnum_comma.png");
        for (int digit = 0; digit < 10; ++digit) {
            images.push_back(prefix + ("kidslock_wordnum_" + std::to_string(digit)) + ".png");
            images.push_back(prefix + ("kidslock_num_" + std::to_string(digit)) + ".png");
        }
    }
    for (const char* key : {"kidsfarm", "kidspiano", "kidspuzzle", "kidsabc", "kidsdino"}) {
        images.push_back(std::string("banner/640x100_") + key + ".png");
        images.push_back(std::string("banner/936x120_") + key + ".png");
    }
    for (int id : pictureIds(true)) {
        images.push_back("game/img/sketch/" + std::to_string(id) + ".png");
        images.push_back("game/img/sketch/" + std::to_string(id) + "_half.png");
        images.push_back("game/img/color/" + std::to_string(id) + ".png");
    }
    Json::Value settings = readJson("config/menu_setting.txt");
    for (const Json::Value& entry : settings["menu_list"])
        for (const char* key : {"menu_file1", "menu_file2", "menu_bgfile"})
            if (!entry[key].asString().empty()) images.push_back(entry[key].asString());
    for (const Json::Value& menu : settings["settings"]) {
        images.push_back(menu["menu_normal"].asString());
        images.push_back(menu["menu_selected"].asString());
        for (const Json::Value& tool : menu["color_list"]) images.push_back(tool["brush_normal"].asString());
        for (const Json::Value& tool : menu["file_list"]) {
            images.push_back(tool["file"].asString());
            images.push_back(tool["sticker_normal"].asString());
        }
    }
    for (Json::ArrayIndex glitter = 0; glitter < settings["settings"][2]["color_list"].size(); ++glitter)
        images.push_back("game/img/glitter/" + std::to_string(glitter) + ".png");
    const Json::Value catalogue = readJson("reskansomoreapps/presaved_moreapps_data_googlemarket.json");
    for (const Json::Value& entry : catalogue["imgs"])
        for (const char* key : {"img_banner", "img_icon", "img_text", "img_topbanner"})
            if (entry.isMember(key)) images.push_back(entry[key]["url"].asString());

    const std::vector<std::string> sounds = {
        "sound/game/main_bgm.mp3",       "sound/main/main_bgm.mp3",    "sound/main/shararang.mp3",
        "sound/main/main_sound_btn.wav", "sound/main/jump.mp3",        "sound/main/go.mp3",
        "sound/game/sticker_01.mp3",     "sound/game/paint_01.mp3",    "sound/game/coloring_01.mp3",
        "sound/game/sticker_02.wav",     "sound/game/paint_02.mp3",    "sound/game/coloring_02.mp3",
        "sound/game/eraser_02.mp3",      "sound/game/game_ending.mp3", "reskansomoreapps/button.mp3",
        "sound/game/new_page.mp3"};

    std::vector<std::string> missing;
    for (const std::string& image : images)
        if (!inPack(image)) missing.push_back(image);
    for (const std::string& sound : sounds)
        if (!inPack(oggOf(sound))) missing.push_back(oggOf(sound));
    EXPECT_TRUE(missing.empty()) << "missing from the pack: " << joined(missing);
}

TEST_F(ContentPack, EveryLanguageHasEveryTextTheCodeReads) {
    const std::vector<std::string> keys = {"app_title",
                                           "exit_program",
                                           "photo_saved_success_msg",
                                           "title_confirm",
                                           "photo_saved_failed_msg",
                                           "btn_ok",
                                           "review_dlg_title",
                                           "review_dlg_msg",
                                           "review_dlg_rate",
                                           "review_dlg_later",
                                           "localpush_2day_msg",
                                           "localpush_3day_msg",
                                           "localpush_7day_msg",
                                           "localpush_14day_msg",
                                           "fb_notinstalled_for_aos",
                                           "tw_notinstalled_for_aos",
                                           "ig_notinstalled_for_aos",
                                           "ks_notinstalled_for_aos",
                                           "sw_notinstalled_for_aos"};
    std::vector<std::string> missing;
    // English is the base file itself; each other language must translate every key, not inherit it.
    for (const std::string& language : kLanguages) {
        std::string file = language == "en" ? "strings/strings.xml" : "strings/strings-" + language + ".xml";
        std::unique_ptr<VelaLocalizedString> table = VelaLocalizedString::createFromXml(file, "");
        for (const std::string& key : keys) {
            const char* text = table->getString(key);
            if (!text || !*text) missing.push_back(file + ": " + key);
        }
    }
    EXPECT_TRUE(missing.empty()) << "untranslated: " << joined(missing);
}

// The title and the parental gate's words are pictures of words: each language's folders
// carry their own, at both densities, so no language falls back to the English ones.
TEST_F(ContentPack, EveryLanguageHasItsOwnTitleAndGateWords) {
    std::vector<std::string> pictures = {"main/img_ui/title.png"};
    for (const char* prefix : {"kidslock/", "reskansomoreapps/kidslock/"}) {
        pictures.push_back(std::string(prefix) + "kidslock_question.png");
        pictures.push_back(std::string(prefix) + "kidslock_wordnum_comma.png");
        for (int digit = 0; digit < 10; ++digit)
            pictures.push_back(prefix + ("kidslock_wordnum_" + std::to_string(digit)) + ".png");
    }
    std::vector<std::string> missing, english;
    const std::string englishTitle = fileBytes("main/img_ui/title.png");
    for (const std::string& language : kLanguages) {
        for (const std::string& folder : languageFolders(language))
            for (const std::string& picture : pictures)
                if (!inPack(folder + picture)) missing.push_back(folder + picture);
        const std::string title = languageFolders(language)[0] + "main/img_ui/title.png";
        if (language != "en" && inPack(title) && fileBytes(title) == englishTitle) english.push_back(title);
    }
    EXPECT_TRUE(missing.empty()) << "missing from the pack: " << joined(missing);
    EXPECT_TRUE(english.empty()) << "the English title: " << joined(english);
}

// The house-ad banner names its pictures without a language, so each language's own banner
// (drawn at 1x only, as the English one is) answers first: every language has every one, of
// the English one's size, and none of them is the English picture.
TEST_F(ContentPack, EveryLanguageHasItsOwnBanners) {
    std::vector<std::string> missing, english, resized;
    for (const char* key : {"kidsfarm", "kidspiano", "kidspuzzle", "kidsabc", "kidsdino"})
        for (const char* size : {"640x100_", "936x120_"}) {
            const std::string picture = std::string("banner/") + size + key + ".png";
            Image* reference = Image::createWithImageFile(picture);
            ASSERT_NE(reference, nullptr) << picture;
            const std::string englishBytes = fileBytes(picture);
            for (const std::string& language : kLanguages) {
                if (language == "en") continue;
                const std::string own = languageFolders(language)[0] + picture;
                if (!inPack(own)) {
                    missing.push_back(own);
                    continue;
                }
                if (fileBytes(own) == englishBytes) english.push_back(own);
                Image* image = Image::createWithImageFile(own);
                if (!image || image->getWidth() != reference->getWidth() || image->getHeight() != reference->getHeight())
                    resized.push_back(own);
            }
        }
    EXPECT_TRUE(missing.empty()) << "missing from the pack: " << joined(missing);
    EXPECT_TRUE(english.empty()) << "the English banner: " << joined(english);
    EXPECT_TRUE(resized.empty()) << "not the English banner's size: " << joined(resized);
}

// The server's texts that reach the screen: English in the plain key, every other language in
// the key's "-<code>" override, so none of them shows English.
TEST_F(ContentPack, ServerConfigurationSpeaksEveryLanguage) {
    const Json::Value configuration = readJson("server/listconfig.json");
    std::map<std::string, std::string> texts;
    for (const Json::Value& entry : configuration["config"])
        texts[strutil::toLower(entry["k"].asString())] = entry["v"].asString();
    std::vector<std::string> keys = {"banner_item_1_text"};
    for (const char* target : {"pobojump1", "banner_item_2"})
        for (const char* part : {"title", "msg", "yes", "no"})
            keys.push_back(std::string(target) + "_install_popup_" + part);
    std::vector<std::string> missing;
    for (const std::string& key : keys)
        for (const std::string& language : kLanguages) {
            const std::string name = language == "en" ? key : key + "-" + language;
            if (texts[name].empty()) missing.push_back(name);
        }
    EXPECT_TRUE(missing.empty()) << "no text: " << joined(missing);
}

TEST_F(ContentPack, HalfSizeLineDrawingsSuitTheRegionFill) {
    Image* blank = Image::createWithImageFile("game/img/canvas_half.png");
    ASSERT_NE(blank, nullptr);
    for (size_t i = 3; i < blank->getDataLen(); i += 4)
        ASSERT_EQ(blank->getData()[i], 0) << "canvas_half.png is not transparent";

    std::vector<int> pictures = pictureIds(false);
    std::vector<int> pages = pictureIds(true);
    ASSERT_GT(pages.size(), pictures.size()) << "pictures and the empty page in config/menu_setting.txt";
    for (int id : pages) {
        std::string name = "game/img/sketch/" + std::to_string(id) + "_half.png";
        SCOPED_TRACE(name);
        Image* lines = Image::createWithImageFile(name);
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->getWidth(), blank->getWidth());
        ASSERT_EQ(lines->getHeight(), blank->getHeight());
        int walls = 0, fringes = 0, coloured = 0;
        for (size_t p = 0; p < lines->getDataLen(); p += 4) {
            const uint8_t* px = lines->getData() + p;
            if (px[0] || px[1] || px[2]) ++coloured;
            if (px[3] > 224) ++walls;
            else if (px[3] > 0) ++fringes;
        }
        EXPECT_EQ(coloured, 0) << "a line drawing is black only: any colour is a wall the fill cannot cross";
        bool isPicture = std::find(pictures.begin(), pictures.end(), id) != pictures.end();
        if (isPicture) {
            EXPECT_GT(walls, 2000) << "lines solid enough to stop the fill";
            EXPECT_GT(fringes, 1000) << "anti-aliased edges";
        } else {
            EXPECT_EQ(walls + fringes, 0) << "the empty page has no lines";
        }
    }
}

}   // namespace
