/*
 * Builds one frame's draw data in shared vertex and index lists, plus a command list that says in
 * which order to use them. Solid rectangles and quads both end in addTriangles(), which extends
 * the last command or opens a new one. Clip calls append commands of their own and keep the
 * nesting in m_clipStack.
 */
#include "engine/render/RenderQueue.h"

namespace engine {

RenderCommand& RenderQueue::triangleCommandFor(const Texture2D* texture) {
    // A clip command at the back fails this test too, so triangles drawn after a push or pop don't
    // join a batch from before it.
    if (m_commands.empty() || m_commands.back().type != RenderCommand::Type::Triangles ||
        m_commands.back().texture != texture) {
        RenderCommand command;
        command.texture = texture;
        // Must be read before the caller appends its indices: it is the position where they will
        // start.
        command.firstIndex = static_cast<std::uint32_t>(m_indices.size());
        m_commands.push_back(command);
    }
    return m_commands.back();
}

void RenderQueue::addQuad(const Texture2D* texture, const Vertex (&quad)[4]) {
    static constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, quad, 4, kQuadIndices, 6);
}

void RenderQueue::addTriangles(const Texture2D* texture, const Vertex* vertices, std::uint32_t vertexCount,
                               const std::uint32_t* indices, std::uint32_t indexCount) {
    RenderCommand& command = triangleCommandFor(texture);
    // The caller's indices count from its own first vertex. With 8 vertices already queued, a
    // quad's 0,1,2,2,1,3 is stored as 8,9,10,10,9,11.
    auto base = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        m_indices.push_back(base + indices[i]);
    }
    command.indexCount += indexCount;
}

void RenderQueue::addSolidRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) {
    Vertex quad[4];
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = toWorld.apply(corners[i]);
        quad[i].color = color;
    }
    addQuad(nullptr, quad);
}

void RenderQueue::pushClip(const Rect& worldRect) {
    // The top of the stack already holds the intersection of the clips around it, so meeting that
    // one rectangle is enough.
    Rect clip = m_clipStack.empty() ? worldRect : m_clipStack.back().intersection(worldRect);
    m_clipStack.push_back(clip);
    RenderCommand command;
    command.type = RenderCommand::Type::PushClip;
    command.clipRect = clip;
    m_commands.push_back(command);
}

void RenderQueue::popClip() {
    // A pop without a matching push adds no command.
    if (m_clipStack.empty())
        return;
    m_clipStack.pop_back();
    RenderCommand command;
    command.type = RenderCommand::Type::PopClip;
    // The clip that is in force again after the pop; an empty size means no clip at all.
    if (!m_clipStack.empty())
        command.clipRect = m_clipStack.back();
    m_commands.push_back(command);
}

void RenderQueue::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_clipStack.clear();
}

}  // namespace engine
