// SceneRegistry: the app's scenes by kind, the one way for a scene to reach
// another.
//
// The scene kinds are named here, once. Each scene registers its maker from
// its own file (a static registration, so this floor depends on no scene);
// a scene that moves on asks for the next one by kind and says where the
// child comes from ("intro", "draw", "ending": the picture menu reads it;
// "preview": the host asked to start there, and the scene reads what to show
// in AppContext::startScreen). `GameBase::createGame` / `registerGame` are
// the game scenes' view of the same table.
//
//   const bool registered = SceneRegistry::registerScene(SceneKind::Menu,
//       [](const std::string& from) -> VelaScene* { return MainScene::create(from); });
//   LocalUtil::replaceSceneByDefaultTransition(0.3f, SceneRegistry::createScene(SceneKind::Menu, "ending"));
//
// A kind nobody registered (or a maker that fails) answers null with one
// diagnostic naming the kind, so the caller stays where it is.
//
// A kind may also say which image files its scene will load (`ImageLister`, given with
// the maker): a change of scene (`SceneChange`) has them decoded ahead on the texture
// cache's worker before it makes the scene. The list is a hint: a file it misses is loaded
// as the scene is built, as it would be without one.
//
// A scene the registry made carries its kind as its node tag, so that it can
// be made again for a new screen shape (`remakeScene`), from where the last
// scene of its kind came.
//
// Threading: registration runs before main (static initialisers); creation
// on the engine thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class VelaScene;
namespace engine {
class Node;
}

// The scenes of the app. The numbers of the canvas and the ending are the game
// kinds the layouts and the host's scripts know (`GameBase::createGame(1)`).
enum class SceneKind : int {
    Canvas = 1,   // the colouring canvas (a GameBase)
    Ending = 2,   // the ending screen (a GameBase)
    Menu = 3,     // the picture menu, home
    Intro = 4,    // the intro cover, the first scene
};

// A scene whose child's work its remake must find (the canvas's picture): it keeps the work
// just before the registry makes the scene anew for a new shape or new content.
class RemakeKeeper {
public:
    virtual void keepForRemake() = 0;

protected:
    ~RemakeKeeper() = default;
};

class SceneRegistry {
public:
    // The `from` of the first scene when the host asked to start on it: the scene reads what
    // to show in AppContext::startScreen (its remakes for a new shape come from here too).
    static constexpr const char* kFromPreview = "preview";

    // Answers an autoreleased scene, or null when it could not be made.
    using SceneMaker = std::function<VelaScene*(const std::string& from)>;
    // The image files a scene made from `from` will load (names as the scene gives them).
    using ImageLister = std::function<std::vector<std::string>(const std::string& from)>;

    // The scene of that kind, or null (with a diagnostic) when none could be made.
    static VelaScene* createScene(int kind, const std::string& from = "");
    static VelaScene* createScene(SceneKind kind, const std::string& from = "") {
        return createScene(static_cast<int>(kind), from);
    }
    // Registers the maker of a kind, replacing an earlier one; answers true (for static registration).
    static bool registerScene(int kind, SceneMaker maker);
    static bool registerScene(SceneKind kind, SceneMaker maker) {
        return registerScene(static_cast<int>(kind), std::move(maker));
    }
    // The same with the lister of the images its scenes load.
    static bool registerScene(SceneKind kind, SceneMaker maker, ImageLister images);
    // The image files a scene of the kind made from `from` will load; none when the kind has no lister.
    static std::vector<std::string> imagesOf(int kind, const std::string& from);
    static std::vector<std::string> imagesOf(SceneKind kind, const std::string& from) {
        return imagesOf(static_cast<int>(kind), from);
    }
    // A new scene of the same kind as `scene`, from where the last of that kind came; null
    // (without a diagnostic) when the registry did not make it, or with one when it fails.
    static VelaScene* remakeScene(const engine::Node* scene);
    // Whether a maker is registered for the kind.
    static bool isRegistered(int kind);

    // The kind's name for diagnostics ("canvas", "menu" ...; "kind 7" for others).
    static std::string kindName(int kind);
};
