// LayoutImages: the image files a layout file names, found without building its nodes.
//
// A scene that is about to come in has its textures decoded ahead, on the texture
// cache's worker, while the running scene goes on drawing; this is how it learns which
// files its layouts will ask for. A file counts as named when a node's property or a
// timeline's keyframe value is an image file name ("cover/sun.png", or {"file": name}); a
// sprite frame ({"frame": name}) comes from a sheet and is not listed. A "SubFile" node's
// embedded layout is read too, as the layout reader would, up to the reader's depth, a
// layout embedding itself only once.
//
// Bad input loses nothing and never throws: a layout that is missing or not a layout
// gives one diagnostic naming it (and the file embedding it) and adds nothing.
//
//   for (const std::string& image : LayoutImages::ofFile("main/main_top.ccbi")) ...
//   LayoutImages::addTo(images, "game/game_canvas.ccbi");
//
// Threading: any thread (it only reads files); the scenes ask on the engine thread.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace engine {

class LayoutImages {
public:
    // The image files the layout names, with those of its embedded layouts: each once, in
    // the order they are first named.
    static std::vector<std::string> ofFile(const std::string& file);
    // The same from a layout's text; `fileName` names it in diagnostics.
    static std::vector<std::string> ofText(const std::string& text, const std::string& fileName);
    // Appends to `images` those of the layout's images it does not hold yet.
    static void addTo(std::vector<std::string>& images, const std::string& file);

private:
    explicit LayoutImages(std::vector<std::string>& images) : m_images(images) {}
    void readFile(const std::string& file);
    void readText(const std::string& text, const std::string& file);
    void readNode(const Json::Value& node);
    void readTimelines(const Json::Value& timelines);
    void noteValue(const Json::Value& value);
    void noteImage(const std::string& name);

    std::vector<std::string>& m_images;          // what was found, in order
    std::vector<std::string> m_filesBeingRead;   // outermost first: the embedding chain
};

}   // namespace engine
