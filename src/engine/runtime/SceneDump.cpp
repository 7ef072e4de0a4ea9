/*
 * Serialises the node tree to JSON by walking it depth first with a streaming RapidJSON writer.
 * toJson writes the director's frame, time and loop state, then the scene and the overlay through
 * writeRoot; nodeToJson writes a single subtree with the same number format. Both end in
 * writeNode, which calls itself for the children. The writer builds no document in memory, so the
 * order of calls is the order of the output, and each key must be followed by exactly one value.
 */
#include "engine/runtime/SceneDump.h"

#include <algorithm>

#include <cmath>

#include "engine/base/RapidJson.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// JSON has no NaN or infinity; a broken transform shows as 0 rather than breaking the whole dump.
void writeNumber(Writer& w, double value) {
    w.Double(std::isfinite(value) ? value : 0.0);
}

// Climbs from the node to its root and stops at the first hidden one. For nodeToJson this includes
// ancestors above the dumped subtree, so a shown label in a hidden panel reads false.
bool effectivelyVisible(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

void writeNode(Writer& w, const Node& node) {
    w.StartObject();
    w.Key("class");
    w.String(node.getDescription());
    w.Key("tag");
    w.Int(node.getTag());
    if (!node.getName().empty()) {
        w.Key("name");
        w.String(node.getName().c_str(), static_cast<rapidjson::SizeType>(node.getName().size()));
    }
    w.Key("z");
    w.Int(node.getLocalZOrder());
    w.Key("visible");
    w.Bool(effectivelyVisible(node));

    const AffineTransform toWorld = node.getNodeToWorldTransform();
    // The anchor is in the node's own space, so converting it includes every parent's transform;
    // this is not the position set relative to the parent.
    const Vec2 position = node.convertToWorldSpace(node.getAnchorPointInPoints());
    w.Key("position");
    w.StartArray();
    writeNumber(w, position.x);
    writeNumber(w, position.y);
    w.EndArray();
    // Transforms the content rectangle from the node's own origin. A 100 x 50 node turned by 90
    // degrees gives a box 50 wide and 100 high.
    const Rect box = toWorld.apply(Rect(Vec2(), node.getContentSize()));
    w.Key("boundingBox");
    w.StartArray();
    writeNumber(w, box.origin.x);
    writeNumber(w, box.origin.y);
    writeNumber(w, box.size.width);
    writeNumber(w, box.size.height);
    w.EndArray();
    w.Key("rotation");
    writeNumber(w, node.getRotation());
    w.Key("opacity");
    w.Uint(node.getOpacity());
    w.Key("displayedOpacity");
    w.Uint(node.getDisplayedOpacity());
    const Color3B color = node.getColor();
    w.Key("color");
    w.StartArray();
    w.Uint(color.r);
    w.Uint(color.g);
    w.Uint(color.b);
    w.EndArray();

    if (const auto* label = dynamic_cast<const LabelBMFont*>(&node)) {
        w.Key("text");
        w.String(label->getString().c_str(), static_cast<rapidjson::SizeType>(label->getString().size()));
        // A label without glyphs gets none of the ink keys, which also keeps the read of glyph 0
        // below within range.
        if (label->getGlyphQuadCount() > 0) {
            // Seeding the union with glyph 0 keeps any made-up starting rectangle out of the
            // result.
            Rect ink = toWorld.apply(label->getGlyphInkRect(0));
            for (std::size_t i = 1; i < label->getGlyphQuadCount(); ++i)
                ink = ink.unionWithRect(toWorld.apply(label->getGlyphInkRect(i)));
            float tallest = 0.f;  // the tallest glyph's ink, in window points: how large the text reads
            for (std::size_t i = 0; i < label->getGlyphQuadCount(); ++i)
                tallest = std::max(tallest, toWorld.apply(label->getGlyphInkRect(i)).size.height);
            w.Key("glyphHeight");
            writeNumber(w, tallest);
            // How tall the font's capitals stand on screen, whatever letters this text has (a line
            // of small letters reads as large as its capitals would).
            const float lines = static_cast<float>(std::max<std::size_t>(1, label->getLineCount()));
            // Height of one line, times the capitals' share of it, times the length of the
            // transformed vertical axis, which stays right when the label is rotated. With height
            // 60, 2 lines, share 0.7 and scale 1.5: 60 / 2 * 0.7 * 1.5 = 31.5. The line count is
            // raised to at least 1 to avoid dividing by zero.
            w.Key("capitalHeight");
            writeNumber(w, label->getContentSize().height / lines * label->getCapitalShare() *
                               std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d));
            w.Key("inkBox");
            w.StartArray();
            writeNumber(w, ink.origin.x);
            writeNumber(w, ink.origin.y);
            writeNumber(w, ink.size.width);
            writeNumber(w, ink.size.height);
            w.EndArray();
        }
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // A sprite with no texture at all also writes an empty path, so the key is present for
        // each sprite.
        const std::string path =
            sprite->getTexture() != nullptr ? sprite->getTexture()->getPath() : std::string();
        w.Key("texture");
        w.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    }

    w.Key("children");
    w.StartArray();
    for (const Node* child : node.getSortedChildren())
        writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}

void writeRoot(Writer& w, const char* key, const Node* node) {
    w.Key(key);
    if (node == nullptr) {
        // The key is already written, so a missing root still needs a value to keep the JSON
        // valid.
        w.Null();
    } else {
        writeNode(w, *node);
    }
}

}  // namespace

std::string SceneDump::toJson(const Director& director) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    // RapidJSON cuts the extra decimals off rather than rounding: 1.2345 is written as 1.234.
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("frame");
    w.Uint64(director.getTotalFrames());
    w.Key("time");
    writeNumber(w, director.getElapsedTime());
    const Size win = director.getWinSize();
    w.Key("winSize");
    w.StartArray();
    writeNumber(w, win.width);
    writeNumber(w, win.height);
    w.EndArray();
    // Whether the frame loop could sleep now: a window waits for input while nothing is due.
    w.Key("loop");
    w.StartObject();
    w.Key("needsNextFrame");
    w.Bool(director.needsNextFrame());
    w.Key("secondsUntilNextTimer");
    const double untilTimer = director.secondsUntilNextTimer();
    // A non-finite wait must be caught before writeNumber, which would turn it into 0 and make it
    // look like a timer due now.
    if (std::isfinite(untilTimer))
        writeNumber(w, untilTimer);
    else
        w.Null();
    w.EndObject();
    writeRoot(w, "scene", director.getRunningScene());
    writeRoot(w, "overlay", director.getOverlayNode());
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string SceneDump::nodeToJson(const Node& node) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetMaxDecimalPlaces(3);
    writeNode(w, node);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
