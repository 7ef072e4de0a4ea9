#pragma once
// One frame's drawing as the scene graph emits it: textured, tinted triangles in world points and
// clip rectangles. Backends (SDL window, software surface, the null backend of benchmarks) consume
// the queue; nodes never talk to a backend directly.

#include <cstdint>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;  // world points, origin bottom-left
    float u = 0.f;  // texture coordinates, 0..1, v = 0 at the top row of the picture
    float v = 0.f;
    Color4B color;  // multiplies the texel (straight alpha); the fill colour when untextured
};

struct RenderCommand {
    enum class Type { Triangles, PushClip, PopClip };
    Type type = Type::Triangles;
    // Weak: the node that emitted it keeps the texture alive until the frame is drawn. Null = solid.
    const Texture2D* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // PushClip: world-space rectangle, already intersected with the enclosing clip.
    Rect clipRect;
};

class RenderQueue final {
public:
    // Appends two triangles (0,1,2) and (2,1,3) of the quad bottom-left, bottom-right, top-left,
    // top-right. Consecutive draws with the same texture join one command.
    void addQuad(const Texture2D* texture, const Vertex (&quad)[4]);
    void addTriangles(const Texture2D* texture, const Vertex* vertices, std::uint32_t vertexCount,
                      const std::uint32_t* indices, std::uint32_t indexCount);
    // A solid quad covering `rect` in node space, transformed to world space.
    void addSolidRect(const Rect& rect, const AffineTransform& toWorld, Color4B color);
    // Clips nest: each pushed clip is intersected with the one it is inside.
    void pushClip(const Rect& worldRect);
    void popClip();
    void clear();

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<RenderCommand>& commands() const { return m_commands; }
    std::size_t triangleCount() const { return m_indices.size() / 3; }

private:
    RenderCommand& triangleCommandFor(const Texture2D* texture);

    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<RenderCommand> m_commands;
    std::vector<Rect> m_clipStack;
};

// What draws a queue. `pointsToPixels` scales world points to target pixels; the target's height in
// points flips y (the queue is y-up, pixel targets are y-down).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) = 0;
};

// Draws nothing; counts frames. Used by tests and benchmarks.
class NullRenderBackend final : public RenderBackend {
public:
    void drawFrame(const RenderQueue& queue, const Size&, float) override {
        ++m_frames;
        m_lastTriangles = queue.triangleCount();
    }
    int frames() const { return m_frames; }
    std::size_t lastTriangles() const { return m_lastTriangles; }

private:
    int m_frames = 0;
    std::size_t m_lastTriangles = 0;
};

}  // namespace engine
